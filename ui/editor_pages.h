// The window's four pages as the controls they hold, for the additions that work on a page.
#pragma once

#include <QString>

#include "model/markup.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QWidget;

namespace kestrom {

class BitBtn;
class DrawGrid;
class Image;
class NumberBox;
class PageControl;
class SpeedButton;
class StatusBar;
class TabSheet;

/// "разработка": the tileset view, its palette and preview, the split.
struct DevelopmentPage {
    TabSheet* TabSheet1 = nullptr;
    Image* Image1 = nullptr;
    DrawGrid* DrawGrid1 = nullptr;
    Image* Image2 = nullptr;
    NumberBox* SpinEdit1 = nullptr;
    NumberBox* SpinEdit2 = nullptr;
    BitBtn* BitBtn1 = nullptr;
    BitBtn* BitBtn4 = nullptr;
};

/// "составление": the second palette and preview, the empty-cell picture, the field and its sizing.
struct CompositionPage {
    TabSheet* TabSheet2 = nullptr;
    DrawGrid* DrawGrid3 = nullptr;
    Image* Image4 = nullptr;
    Image* Image5 = nullptr;
    DrawGrid* DrawGrid2 = nullptr;
    QLabel* Label6 = nullptr;
    QLabel* Label8 = nullptr;
    NumberBox* SpinEdit3 = nullptr;
    NumberBox* SpinEdit4 = nullptr;
    BitBtn* BitBtn3 = nullptr;
    BitBtn* BitBtn2 = nullptr;
};

/// "разметка": the markup picture and its tools.
struct MarkupPage {
    TabSheet* TabSheet3 = nullptr;
    Image* Image3 = nullptr;
    SpeedButton* SpeedButton1 = nullptr;
    SpeedButton* SpeedButton11 = nullptr;
    SpeedButton* SpeedButton17 = nullptr;
    SpeedButton* SpeedButton4 = nullptr;
    SpeedButton* SpeedButton7 = nullptr;
    BitBtn* BitBtn5 = nullptr;
    BitBtn* BitBtn7 = nullptr;

    /// The markup tool in force: whichever tool button is down.
    MarkupTool tool() const;
    bool shown() const;
};

/// "генерация": the level name, the button and what the check found.
struct GenerationPage {
    TabSheet* TabSheet4 = nullptr;
    QLineEdit* Edit1 = nullptr;
    BitBtn* BitBtn6 = nullptr;
    QListWidget* ListBox1 = nullptr;
};

/// The window, its pages and its status bar.
struct EditorPages {
    QWidget* window = nullptr;
    PageControl* PageControl1 = nullptr;
    StatusBar* StatusBar1 = nullptr;
    DevelopmentPage development;
    CompositionPage composition;
    MarkupPage markup;
    GenerationPage generation;

    /// The status bar's lasting line: what the last step did.
    void say(const QString& text) const;
};

} // namespace kestrom
