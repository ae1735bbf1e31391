// The settings window: built at start-up, never shown.
#pragma once

#include <QWidget>

class QGroupBox;
class QLabel;
class QRadioButton;
class QTabWidget;

namespace kestrom {

class NumberBox;

/// The artefact settings window. It has no handlers; nothing shows or reads it.
class TForm2 : public QWidget {
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);

    QTabWidget* PageControl1;
    QGroupBox* GroupBox1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QRadioButton* RadioButton3;
    QLabel* Label1;
    NumberBox* SpinEdit1;
};

} // namespace kestrom
