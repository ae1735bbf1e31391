// The main window: building its pages, laying it out and the event handlers.
#include "ui/Unit1.h"

#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QPainter>
#include <QScreen>

#include "codegen/game_check.h"
#include "codegen/generation_run.h"
#include "codegen/level_name.h"
#include "imageio/bmp_reader.h"
#include "imageio/tileset_import.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_check.h"
#include "levelfolder/level_generation.h"
#include "model/number_text.h"
#include "model/sizing_advice.h"
#include "model/split_advice.h"
#include "model/tile_slicing.h"
#include "ui/crash_recovery.h"
#include "ui/error_advice.h"
#include "ui/field_brush.h"
#include "ui/field_strokes.h"
#include "ui/field_tools.h"
#include "ui/field_view.h"
#include "ui/generate_as.h"
#include "ui/keyboard_markup.h"
#include "ui/level_file_commands.h"
#include "ui/level_words.h"
#include "ui/map_export.h"
#include "ui/markup_picture.h"
#include "ui/markup_tools.h"
#include "ui/view_zoom.h"
#include "ui/markup_view.h"
#include "ui/palette_view.h"
#include "ui/play_test.h"
#include "ui/pointer_hints.h"
#include "ui/project_opening.h"
#include "ui/shown_controls.h"
#include "ui/tile_picking.h"
#include "ui/tileset_view.h"
#include "ui/undo_commands.h"
#include "widgets/accessibility.h"
#include "widgets/bit_btn.h"
#include "widgets/draw_grid.h"
#include "widgets/error_report.h"
#include "widgets/form_font.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/page_control.h"
#include "widgets/speed_button.h"
#include "widgets/status_bar.h"

namespace kestrom {

namespace {

// A palette is 5 columns by 15 rows of 15-pixel cells. That is 75 by 225 pixels of cells inside
// the 89 by 249 grid that paletteGrid places.
constexpr int PaletteRows = 15;
constexpr int PaletteColumns = 5;
constexpr int PaletteCell = 15;

// Sets the object name and geometry in one call. It returns the same pointer typed as W, so
// callers keep the derived type without a cast.
template <class W>
W* place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Labels size themselves to their text, so only their corner is given.
QLabel* label(QWidget* parent, const char* name, int left, int top, const QString& caption)
{
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->move(left, top);
    l->adjustSize();
    return l;
}

DrawGrid* paletteGrid(QWidget* parent, const char* name)
{
    // Both palette grids sit at the same spot in their group boxes, so the development and
    // composition pages line up.
    auto* grid = place(new DrawGrid(parent), name, 8, 16, 89, 249);
    grid->setColCount(PaletteColumns);
    grid->setRowCount(PaletteRows);
    grid->setDefaultColWidth(PaletteCell);
    grid->setDefaultRowHeight(PaletteCell);
    return grid;
}

SpeedButton* toolButton(QWidget* parent, const char* name, int groupIndex, int left, int top,
                        int width, const QString& caption, bool enabled = true)
{
    // Every tool button is 17 pixels high. Only its group index, position, width and caption
    // differ.
    auto* b = place(new SpeedButton(groupIndex, parent), name, left, top, width, 17);
    b->setText(caption);
    b->setEnabled(enabled);
    return b;
}

BitBtn* button(QWidget* parent, const char* name, int left, int top, int width, int height,
               const QString& caption, bool enabled = true)
{
    auto* b = place(new BitBtn(parent), name, left, top, width, height);
    b->setText(caption);
    b->setEnabled(enabled);
    return b;
}

NumberBox* numberBox(QWidget* parent, const char* name, int left, int top, int min, int max, int value)
{
    // The range is set before the value, then the starting value, all at the fixed size of 57 by
    // 22.
    auto* box = place(new NumberBox(parent), name, left, top, 57, 22);
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

} // namespace

// The order of steps matters. The pages must exist before gatherPages copies their pointers, and
// pages_ must be filled before listenToTheLevel hands it to the additions. nameForReaders uses
// members that the build functions create.
TForm1::TForm1(LevelDocument& document, QWidget* parent) : QWidget(parent), document_(document)
{
    setObjectName(QStringLiteral("Form1"));
    // "[*]" shows the level's changes as the window system marks them; the title itself stays.
    setWindowTitle(QStringLiteral("Kestrom - Редактор карт[*]"));
    setFont(formFont());
    // This start-up size is only the first one: FormCreate later sets the window to the primary
    // screen's size.
    setGeometry(0, 0, 799, 567);
    installAccessibility();

    // Created before the page control, which then lies over them.
    SpeedButton19 = toolButton(this, "SpeedButton19", 5, 8, 16, 25, QStringLiteral("вх"));
    SpeedButton20 = toolButton(this, "SpeedButton20", 5, 32, 16, 25, QStringLiteral("вых"));
    // The page control covers them: the keyboard must not reach what nobody can see.
    SpeedButton19->setFocusPolicy(Qt::NoFocus);
    SpeedButton20->setFocusPolicy(Qt::NoFocus);

    // At top 16 the page control lies over the two buttons made just before it. The status bar
    // starts at 537, which is 16 + 521, right under it.
    PageControl1 = place(new PageControl(this), "PageControl1", 0, 16, 785, 521);
    StatusBar1 = place(new StatusBar(this), "StatusBar1", 0, 537, 791, 21);

    buildDevelopmentPage();
    buildCompositionPage();
    buildMarkupPage();
    buildGenerationPage();
    PageControl1->setActivePage(TabSheet1);
    gatherPages();

    bindEvents();
    listenToTheLevel();
    nameForReaders();
    // Both lambdas are read at the moment advice is asked for. The second one falls back to the
    // document's level name while levelInWork_ is still empty.
    errorAdvice_ = std::make_unique<ErrorAdvice>(
        document_, [this] { return OpenDialog1.FileName; },
        [this] { return levelInWork_.empty() ? document_.levelName() : levelInWork_; });
    // The advisor and observer capture this, which is why the destructor clears both first.
    ErrorReport::setAdvisor([this](const std::exception& e) { return (*errorAdvice_)(e); });
    // The status line speaks the designer's language: the advice's first line, the box keeps both.
    ErrorReport::setObserver([this](const ErrorReport::Report& r) {
        // section keeps the text before the first newline, so "a\nb" gives "a". Text without a
        // newline is kept whole, and an empty result falls back to the message.
        const QString advice = r.informative.section(QLatin1Char('\n'), 0, 0);
        StatusBar1->setErrorText(QStringLiteral("Ошибка: ") + (advice.isEmpty() ? r.message : advice));
    });
    runHandler([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    ErrorReport::setAdvisor({});
    ErrorReport::setObserver({});
    // forget is passed the same key, this, under which listenToTheLevel registered every listener.
    document_.forget(this);
    // The controls outlive the window's own members: what closing still sends them
    // (a focus leaving, a last paint) must find no handler of an addition gone by then.
    Image1->OnMouseDown = nullptr;
    Image3->OnKeyPress = nullptr;
    Image3->OnFocusChange = nullptr;
    Image3->OnPaintOver = nullptr;
    Image3->OnMouseMove = nullptr;
    Image3->OnMouseLeave = nullptr;
    DrawGrid2->OnStrokeBegin = nullptr;
    DrawGrid2->OnStrokeCell = nullptr;
    DrawGrid2->OnStrokeEnd = nullptr;
    DrawGrid2->OnCellDragBegin = nullptr;
    DrawGrid2->OnCellDragMove = nullptr;
    DrawGrid2->OnCellDragEnd = nullptr;
    DrawGrid2->OnCellDragCancel = nullptr;
    DrawGrid2->OnMouseMove = nullptr;
    DrawGrid2->OnMouseLeave = nullptr;
    DrawGrid2->OnViewChange = nullptr;
    DrawGrid2->OnZoomWheel = nullptr;
    Image3->OnZoomWheel = nullptr;
}

// The pages as the additions see them: each works on a page and the document, never on the window.
void TForm1::gatherPages()
{
    // gatherPages must run after all four build functions, because it copies the widget pointers
    // they set.
    pages_.window = this;
    pages_.PageControl1 = PageControl1;
    pages_.StatusBar1 = StatusBar1;
    pages_.development = {TabSheet1, Image1, DrawGrid1, Image2, SpinEdit1, SpinEdit2, BitBtn1, BitBtn4};
    pages_.composition = {TabSheet2, DrawGrid3, Image4, Image5, DrawGrid2, Label6, Label8, SpinEdit3, SpinEdit4, BitBtn3, BitBtn2};
    pages_.markup = {TabSheet3, Image3, SpeedButton1, SpeedButton11, SpeedButton17, SpeedButton4, SpeedButton7, BitBtn5, BitBtn7};
    pages_.generation = {TabSheet4, Edit1, BitBtn6, ListBox1};
}

// The views first, in the order the window always painted them; then what watches the level.
void TForm1::listenToTheLevel()
{
    // Creation order is required where one addition takes another by reference. brush_ comes
    // before strokes_ and fieldTools_, and projectOpening_ before fileCommands_.
    shownControls_ = std::make_unique<ShownControls>(document_, pages_.development, pages_.composition, pages_.markup,
                                                     pages_.generation);
    tilesetView_ = std::make_unique<TilesetView>(document_, Image1);
    paletteView_ = std::make_unique<PaletteView>(document_, DrawGrid1, DrawGrid3, Image2, Image4, Image1);
    fieldView_ = std::make_unique<FieldView>(document_, DrawGrid2, Image5, Image1);
    markupView_ = std::make_unique<MarkupView>(document_, pages_.markup, Image1);
    pointerHints_ = std::make_unique<PointerHints>(document_, pages_);
    projectOpening_ = std::make_unique<ProjectOpening>(document_, pages_);
    undoCommands_ = std::make_unique<UndoCommands>(document_, pages_);
    brush_ = std::make_unique<FieldBrush>(document_);
    strokes_ = std::make_unique<FieldStrokes>(document_, pages_, *brush_);
    fieldTools_ = std::make_unique<FieldTools>(document_, pages_, *brush_);
    picking_ = std::make_unique<TilePicking>(document_, pages_);
    keyboardMarkup_ = std::make_unique<KeyboardMarkup>(document_, pages_);
    // The markup tools get the keyboard crosshair's point only while keyboardMarkup_ is shown, and
    // nullopt otherwise.
    markupTools_ = std::make_unique<MarkupTools>(document_, pages_, [this]() -> std::optional<QPoint> {
        if (!keyboardMarkup_->shown())
            return std::nullopt;
        return keyboardMarkup_->point();
    });
    viewZoom_ = std::make_unique<ViewZoom>(pages_);
    // Files can start a generation through the same path as the generate button, with the name
    // from Edit1.
    fileCommands_ = std::make_unique<LevelFileCommands>(document_, pages_, *projectOpening_, [this] { BitBtn6Click(); });
    playTest_ = std::make_unique<PlayTest>(document_, pages_);
    crashRecovery_ = std::make_unique<CrashRecovery>(document_, pages_);
    // A chosen name goes to generateUnder directly, bypassing Edit1.
    generateAs_ = std::make_unique<GenerateAs>(document_, pages_, [this](const std::string& name) { generateUnder(name); });
    mapExport_ = std::make_unique<MapExport>(document_, pages_);
    // The hooks tie project opening, renaming and dropped changes to crash recovery, and record
    // the level being opened so error advice can name it.
    projectOpening_->onOpened = [this] { crashRecovery_->projectOpened(); };
    projectOpening_->onOpening = [this](const std::string& levelName) { levelInWork_ = levelName; };
    generateAs_->onRenamed = [this] { crashRecovery_->projectChanged(); };
    fileCommands_->onChangesDropped = [this] { crashRecovery_->discard(); };

    // Only these ten additions are told of level changes; strokes, picking, markup tools and the
    // others are not registered here.
    document_.listen(this, [this](const LevelChange& c) { shownControls_->changed(c); });
    document_.listen(this, [this](const LevelChange& c) { tilesetView_->changed(c); });
    document_.listen(this, [this](const LevelChange& c) { paletteView_->changed(c); });
    document_.listen(this, [this](const LevelChange& c) { fieldView_->changed(c); });
    document_.listen(this, [this](const LevelChange& c) { markupView_->changed(c); });
    document_.listen(this, [this](const LevelChange& c) { pointerHints_->changed(c); });
    document_.listen(this, [this](const LevelChange& c) { brush_->changed(c); });
    document_.listen(this, [this](const LevelChange& c) { fieldTools_->changed(c); });
    document_.listen(this, [this](const LevelChange& c) { playTest_->changed(c); });
    document_.listen(this, [this](const LevelChange& c) { viewZoom_->changed(c); });
    document_.listenHistory(this, [this] {
        // With "[*]" in the title, Qt shows the placeholder only while the window is marked
        // modified, so it follows whether the document is clean.
        setWindowModified(!document_.isClean());
        playTest_->levelChanged();
        crashRecovery_->levelChanged();
    });
    // On screen over the markup picture, never in it: the play-test, then the keyboard's crosshair over its frame.
    Image3->OnPaintOver = [this](QPainter& p) {
        playTest_->paint(p);
        keyboardMarkup_->paint(p);
    };
}

void TForm1::nameForReaders()
{
    Image1->setAccessibleName(QStringLiteral("набор фрагментов"));
    Image2->setAccessibleName(QStringLiteral("выбранный фрагмент"));
    Image4->setAccessibleName(QStringLiteral("выбранный фрагмент"));
    Image5->setAccessibleName(QStringLiteral("пустая клетка"));
    Image3->setAccessibleName(QStringLiteral("карта разметки"));
    DrawGrid1->setAccessibleName(QStringLiteral("фрагменты"));
    DrawGrid3->setAccessibleName(QStringLiteral("фрагменты"));
    DrawGrid2->setAccessibleName(QStringLiteral("поле"));
    GroupBox3->setAccessibleName(QStringLiteral("инструменты разметки"));
    StatusBar1->setAccessibleName(QStringLiteral("строка состояния"));
    PageControl1->setAccessibleName(QStringLiteral("страницы"));
    ListBox1->setAccessibleName(QStringLiteral("замечания к уровню"));
    // Two "разметить" and two "удалить": the reader hears which group each belongs to.
    SpeedButton1->setAccessibleName(QStringLiteral("разметить преграды"));
    BitBtn5->setAccessibleName(QStringLiteral("удалить преграду"));
    SpeedButton11->setAccessibleName(QStringLiteral("разметить охрану"));
    SpeedButton17->setAccessibleName(QStringLiteral("насторойка охраны"));
    BitBtn7->setAccessibleName(QStringLiteral("удалить охрану"));
    SpeedButton4->setAccessibleName(QStringLiteral("область входа"));
    SpeedButton7->setAccessibleName(QStringLiteral("область выхода"));
    // Each value label points to the caption label beside it: Label6 to Label5, and Label8 to
    // Label7.
    Label6->setProperty("namedBy", QVariant::fromValue(Label5));
    Label8->setProperty("namedBy", QVariant::fromValue(Label7));
    setCaption(Label6, "");
    setCaption(Label8, "");
    Label1->setBuddy(SpinEdit1);
    Label2->setBuddy(SpinEdit2);
    Label3->setBuddy(SpinEdit3);
    Label4->setBuddy(SpinEdit4);
    Label12->setBuddy(Edit1);
    // inTable is checked before indexing, so a cell outside the table gets an empty name instead
    // of a read past the map. The map is indexed column first.
    auto paletteCell = [this](int c, int r) { return inTable(c, r) ? tileName(level().paletteMap[c][r]) : QString(); };
    DrawGrid1->OnCellName = paletteCell;
    // Both palette grids share one naming lambda, so a cell has the same name on either page.
    DrawGrid3->OnCellName = paletteCell;
    DrawGrid2->OnCellName = [this](int c, int r) { return inTable(c, r) ? tileName(level().fieldMap[c][r]) : QString(); };
}

void TForm1::buildDevelopmentPage()
{
    // The sheet is made without a parent and added to the page control right away.
    TabSheet1 = new TabSheet;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addSheet(TabSheet1, QStringLiteral("разработка"));

    // The tileset picture starts at 112, just right of the 105-wide group box.
    Image1 = place(new Image(TabSheet1), "Image1", 112, 0, 561, 481);
    GroupBox1 = place(new QGroupBox(QStringLiteral("фрагменты"), TabSheet1), "GroupBox1", 0, 0, 105, 329);
    DrawGrid1 = paletteGrid(GroupBox1, "DrawGrid1");
    Image2 = place(new Image(GroupBox1), "Image2", 8, 272, 49, 49);
    Label1 = label(TabSheet1, "Label1", 0, 344, QStringLiteral("кол-во в ширину"));
    // The column and row counts start at 5 and never go below 1, capped by MaxTileColumns and
    // MaxTileRows.
    SpinEdit1 = numberBox(TabSheet1, "SpinEdit1", 0, 360, 1, MaxTileColumns, 5);
    Label2 = label(TabSheet1, "Label2", 0, 384, QStringLiteral("кол-во в высоту"));
    SpinEdit2 = numberBox(TabSheet1, "SpinEdit2", 0, 400, 1, MaxTileRows, 5);
    BitBtn1 = button(TabSheet1, "BitBtn1", 0, 424, 57, 25, QStringLiteral("разбить"));
    BitBtn4 = button(TabSheet1, "BitBtn4", 8, 456, 75, 25, QStringLiteral("загрузить"));
}

void TForm1::buildCompositionPage()
{
    TabSheet2 = new TabSheet;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addSheet(TabSheet2, QStringLiteral("составление"));

    GroupBox2 = place(new QGroupBox(QStringLiteral("фрагменты"), TabSheet2), "GroupBox2", 0, 0, 105, 329);
    DrawGrid3 = paletteGrid(GroupBox2, "DrawGrid3");
    Image4 = place(new Image(GroupBox2), "Image4", 8, 272, 49, 49);
    Image5 = place(new Image(GroupBox2), "Image5", 64, 280, 17, 17);
    // The field grid starts as a single 10-pixel cell. Its real size comes from the sizing step.
    DrawGrid2 = place(new DrawGrid(TabSheet2), "DrawGrid2", 112, 0, 665, 513);
    DrawGrid2->setColCount(1);
    DrawGrid2->setRowCount(1);
    DrawGrid2->setDefaultColWidth(10);
    DrawGrid2->setDefaultRowHeight(10);
    Label5 = label(TabSheet2, "Label5", 8, 328, QStringLiteral("макс."));
    Label6 = label(TabSheet2, "Label6", 48, 328, QString());
    Label7 = label(TabSheet2, "Label7", 8, 344, QStringLiteral("реал."));
    Label8 = label(TabSheet2, "Label8", 48, 344, QString());
    Label3 = label(TabSheet2, "Label3", 8, 360, QStringLiteral("ширина поля"));
    // The field size boxes start with the range 0 to 0, so they hold only 0 until their range is
    // changed.
    SpinEdit3 = numberBox(TabSheet2, "SpinEdit3", 8, 376, 0, 0, 0);
    Label4 = label(TabSheet2, "Label4", 8, 400, QStringLiteral("высота поля"));
    SpinEdit4 = numberBox(TabSheet2, "SpinEdit4", 8, 416, 0, 0, 0);
    BitBtn3 = button(TabSheet2, "BitBtn3", 8, 440, 75, 17, QStringLiteral("определить"));
    BitBtn2 = button(TabSheet2, "BitBtn2", 8, 464, 75, 17, QStringLiteral("очистить"));
}

void TForm1::buildMarkupPage()
{
    TabSheet3 = new TabSheet;
    TabSheet3->setObjectName(QStringLiteral("TabSheet3"));
    PageControl1->addSheet(TabSheet3, QStringLiteral("разметка"));

    Image3 = place(new Image(TabSheet3), "Image3", 112, 0, 617, 473);
    // The sizing resizes the markup picture after its first drawing too.
    Image3->setFollowsSize(true);
    GroupBox3 = place(new QGroupBox(TabSheet3), "GroupBox3", 0, 8, 97, 265);
    Label9 = label(GroupBox3, "Label9", 16, 16, QStringLiteral("преграды"));
    SpeedButton1 = toolButton(GroupBox3, "SpeedButton1", 1, 8, 32, 65, QStringLiteral("разметить"));
    BitBtn5 = button(GroupBox3, "BitBtn5", 8, 48, 65, 17, QStringLiteral("удалить"));
    Label10 = label(GroupBox3, "Label10", 24, 80, QStringLiteral("охрана"));
    // The guard tools, the exit area tool and the guard delete button start disabled. Only the
    // obstacle tool, the obstacle delete button and the entrance area tool are usable at first.
    SpeedButton11 = toolButton(GroupBox3, "SpeedButton11", 1, 8, 96, 65, QStringLiteral("разметить"), false);
    SpeedButton17 = toolButton(GroupBox3, "SpeedButton17", 1, 8, 112, 65, QStringLiteral("насторойка"), false);
    BitBtn7 = button(GroupBox3, "BitBtn7", 8, 128, 65, 17, QStringLiteral("удалить"), false);
    Label11 = label(GroupBox3, "Label11", 24, 168, QStringLiteral("область"));
    SpeedButton4 = toolButton(GroupBox3, "SpeedButton4", 1, 8, 184, 65, QStringLiteral("входа"));
    SpeedButton7 = toolButton(GroupBox3, "SpeedButton7", 1, 8, 200, 65, QStringLiteral("выхода"), false);
}

void TForm1::buildGenerationPage()
{
    TabSheet4 = new TabSheet;
    TabSheet4->setObjectName(QStringLiteral("TabSheet4"));
    PageControl1->addSheet(TabSheet4, QStringLiteral("генерация"));

    Label12 = label(TabSheet4, "Label12", 128, 16, QStringLiteral("название уровня (латиницей)"));
    // Edit1 is read-only and starts with LevelName, so the generate button uses that name unless
    // the text is changed by code.
    Edit1 = place(new QLineEdit(QString::fromLatin1(LevelName), TabSheet4), "Edit1", 128, 40, 121, 21);
    Edit1->setReadOnly(true);
    BitBtn6 = button(TabSheet4, "BitBtn6", 128, 104, 121, 49, QStringLiteral("сгенерировать код"));
    ListBox1 = place(new QListWidget(TabSheet4), "ListBox1", 128, 168, 640, 240);
    // The list only shows findings: it cannot be selected or focused.
    ListBox1->setSelectionMode(QAbstractItemView::NoSelection);
    ListBox1->setFocusPolicy(Qt::NoFocus);
    ListBox1->setWordWrap(true);
}

void TForm1::bindEvents()
{
    TabSheet1->OnShow = [this] { TabSheet1Show(); };
    TabSheet2->OnShow = [this] { TabSheet2Show(); };
    TabSheet3->OnShow = [this] { TabSheet3Show(); };
    BitBtn4->OnClick = [this] { BitBtn4Click(); };
    BitBtn1->OnClick = [this] { BitBtn1Click(); };
    DrawGrid1->OnSelectCell = [this](int c, int r) { DrawGrid1SelectCell(c, r); };
    // Picking from either palette goes through DrawGrid1SelectCell, so both palettes pick the same
    // way.
    DrawGrid3->OnSelectCell = [this](int c, int r) { DrawGrid1SelectCell(c, r); };
    DrawGrid2->OnSelectCell = [this](int c, int r) { DrawGrid2SelectCell(c, r); };
    BitBtn3->OnClick = [this] { BitBtn3Click(); };
    BitBtn2->OnClick = [this] { BitBtn2Click(); };
    Image3->OnMouseDown = [this](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        Image3MouseDown(b, s, x, y);
    };
    Image3->OnMouseUp = [this](Qt::MouseButton b, Qt::KeyboardModifiers s, int x, int y) {
        Image3MouseUp(b, s, x, y);
    };
    BitBtn5->OnClick = [this] { BitBtn5Click(); };
    BitBtn7->OnClick = [this] { BitBtn7Click(); };
    BitBtn6->OnClick = [this] { BitBtn6Click(); };
}

void TForm1::say(const QString& text) { StatusBar1->setSimpleText(text); }

void TForm1::FormCreate()
{
    // The label font size is set on the document before any sizing.
    document_.setLabelFontSize(MarkupLabelFontSize);

    const QSize screen = QGuiApplication::primaryScreen()->size();
    setGeometry(0, 0, screen.width(), screen.height());
    // For a 1920 by 1080 screen and a 21-pixel status bar, the page control becomes 1920 by 1080 -
    // 21 - 25 = 1034, measured from the window's height at this point.
    PageControl1->setGeometry(0, 0, screen.width(), height() - StatusBar1->height() - 25);
    // The field grid starts at the group box's width plus 5 (110 for the 105-wide box). It fills
    // the rest of the width and is 80 pixels shorter than the window.
    DrawGrid2->setGeometry(GroupBox2->width() + 5, 0, width() - GroupBox2->width() - 5, height() - 80);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    // When the file commands refuse, the close event is ignored and the window stays open. Crash
    // recovery hears of closing only when the window really closes.
    if (!fileCommands_->mayClose()) {
        event->ignore();
        return;
    }
    crashRecovery_->closing();
    event->accept();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
    // Only drops that the file commands can open are accepted. dropEvent checks again before
    // acting on one.
    if (LevelFileCommands::opensDrop(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dragMoveEvent(QDragMoveEvent* event)
{
    if (LevelFileCommands::opensDrop(event->mimeData()))
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event)
{
    if (!LevelFileCommands::opensDrop(event->mimeData()))
        return;
    event->acceptProposedAction();
    fileCommands_->drop(event->mimeData());
}

void TForm1::resizeEvent(QResizeEvent* event)
{
    // The base handler runs first. The status bar is then placed from the new height.
    QWidget::resizeEvent(event);
    // The status bar keeps to the bottom edge; the page control and field grid keep their start-up size.
    StatusBar1->setGeometry(0, height() - StatusBar1->height(), width(), StatusBar1->height());
}

// ---- Development and composition pages ----

void TForm1::paintPalette(DrawGrid* grid) { paletteView_->paintPalette(grid); }

// Showing either the development page or the composition page refreshes both the palette views and
// the field view.
void TForm1::refreshViews()
{
    paletteView_->refresh();
    fieldView_->refresh();
}

void TForm1::TabSheet1Show() { refreshViews(); }

void TForm1::TabSheet2Show() { refreshViews(); }

void TForm1::BitBtn4Click()
{
    // When the dialog is cancelled, Execute returns false and nothing is imported.
    OpenDialog1.InitialDir = projectOpening_->importFolder();
    OpenDialog1.Filter = graphicFilter(QStringLiteral("Portable Network Graphics"), QStringLiteral("PNG"));
    if (!OpenDialog1.Execute(this))
        return;

    // Nothing of the level or the view changes unless every step succeeds.
    ImportedTileset imported = importTileset(OpenDialog1.FileName.toStdString());
    PixelImage writtenBack = readBmpFile(imported.bmpPath);
    // The size text is taken before writtenBack is moved into the document.
    const QString size = dimensions(writtenBack.width, writtenBack.height);
    document_.importTileset(std::move(writtenBack), std::move(imported.projectDir));
    projectOpening_->imported();
    crashRecovery_->projectChanged();
    say(QStringLiteral("Загружен %1: %2 пикс., папка проекта %3, уровень %4. История правок начата заново.")
            .arg(QFileInfo(OpenDialog1.FileName).fileName(), size, fullFolder(level().projectDir),
                 QString::fromStdString(document_.levelName())));
}

void TForm1::BitBtn1Click()
{
    const int32_t columns = SpinEdit1->Value();
    const int32_t rows = SpinEdit2->Value();
    // The palette's row count is passed along with the tileset size and the requested tile counts.
    document_.splitTileset(level().tileset.width, level().tileset.height, columns, rows, DrawGrid1->RowCount());
    // Broken tiles are said now, not only when the game check finds them.
    const SplitAdvice advice = adviseSplit(level().tileset.width, level().tileset.height, columns, rows);
    say(QStringLiteral("Фрагментов: %1, размер %2 пикс.")
            .arg(QString::number(level().tileCount), dimensions(level().tileWidth, level().tileHeight)) +
        (advice.text.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(advice.text)));
}

void TForm1::DrawGrid1SelectCell(int col, int row) { document_.pickTile(col, row); }

void TForm1::DrawGrid2SelectCell(int col, int row)
{
    // Cells outside the table, and clicks while the document is loading, change nothing and say
    // nothing.
    if (!inTable(col, row) || document_.loading())
        return;
    const int32_t before = level().fieldMap[col][row];
    document_.toggleFieldCell(col, row);
    const int32_t after = level().fieldMap[col][row];
    // The map is read before and after the toggle to pick the message. A nonzero after means a
    // tile was laid. Zero after and nonzero before means one was removed. Zero both times means no
    // tile was picked, so the cell stayed empty.
    say(cellName(col, row) +
        (after != 0   ? QStringLiteral(": положен ") + tileName(after)
         : before != 0 ? QStringLiteral(": убран ") + tileName(before)
                       : QStringLiteral(": фрагмент не выбран, клетка осталась пустой")));
}

void TForm1::BitBtn3Click()
{
    // The document gets the tileset size, the tile counts from the development page, the grid's
    // pixel size and the requested field size in pixels.
    document_.sizeField(level().tileset.width, level().tileset.height, SpinEdit1->Value(), SpinEdit2->Value(),
                        DrawGrid2->width(), DrawGrid2->height(), SpinEdit3->Value(), SpinEdit4->Value());
    // A field asked for in tiles instead of pixels comes out as one cell: say what was meant.
    const SizingAdvice advice = adviseSizing(SpinEdit3->Value(), SpinEdit4->Value(),
                                             truncToInt32(level().sizingTileWidth), truncToInt32(level().sizingTileHeight));
    say(QStringLiteral("Поле: %1 × %2 %3, %4 пикс.")
            .arg(QString::number(level().fieldColumns), QString::number(level().fieldRows),
                 QString::fromUtf8(countNoun(level().fieldRows, "клетка", "клетки", "клеток")),
                 dimensions(int64_t{level().fieldColumns} * level().tileWidth,
                            int64_t{level().fieldRows} * level().tileHeight)) +
        (advice.text.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(advice.text)));
}

void TForm1::BitBtn2Click()
{
    // The laid cells are counted before clearing, because afterwards all of them read zero. The
    // count decides between the "already empty" line and the count of removed tiles.
    int64_t laid = 0;
    for (int32_t c = 0; c < level().fieldColumns; ++c)
        for (int32_t r = 0; r < level().fieldRows; ++r)
            laid += level().fieldMap[c][r] != 0;
    document_.clearField();
    say(laid == 0 ? QStringLiteral("Поле и так пусто")
                  : QStringLiteral("Поле очищено: %1 %2")
                        .arg(QString::fromUtf8(countNoun(laid, "убран", "убрано", "убрано")),
                             counted(laid, "фрагмент", "фрагмента", "фрагментов")));
}

// ---- Markup page ----

MarkupTool TForm1::markupTool() const { return pages_.markup.tool(); }

void TForm1::pereris() { markupView_->pereris(); }

void TForm1::TabSheet3Show() { pereris(); }

void TForm1::Image3MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    const MarkupEffect did = document_.markupPress(markupTool(), x, y);
    // Of all press effects, only setting the entrance is reported.
    if (did.kind == MarkupEffect::EntranceSet)
        say(QStringLiteral("Вход: %1, %2").arg(x).arg(y));
}

void TForm1::Image3MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    // The drag's start is read before markupRelease, so the message shows the press point the drag
    // began from.
    const TPoint start = level().dragStart;
    const MarkupEffect did = document_.markupRelease(markupTool(), x, y);
    const QString span = QStringLiteral("от %1, %2 до %3, %4").arg(start.X).arg(start.Y).arg(x).arg(y);
    // An obstacle reported as NotAdded means the MaxMarks limit was already reached.
    if (did.kind == MarkupEffect::ObstacleAdded && did.number == NotAdded) {
        say(QStringLiteral("Преград уже %1: больше не добавить").arg(MaxMarks));
    } else if (did.kind == MarkupEffect::ObstacleAdded) {
        // What the game will make of an obstacle drawn the wrong way is said now, not only at the generation.
        QString line = QStringLiteral("Преграда %1: %2").arg(did.number).arg(span);
        // Game findings for the new obstacle are appended, except the one about lying outside the
        // field.
        for (const Finding& f : checkObstacleForGame(level(), did.number))
            if (f.kind != FindingKind::ObstacleOutsideField)
                line += QStringLiteral(". ") + QString::fromStdString(f.text);
        say(line);
    }
    else if (did.kind == MarkupEffect::ExitZoneSet)
        say(QStringLiteral("Область выхода: %1").arg(span));
}

void TForm1::BitBtn5Click()
{
    // The count is read before deleting, and the message uses it as the deleted obstacle's number.
    // With 3 obstacles it names obstacle 3; with 0 it says there is nothing to delete.
    const int32_t last = level().obstacleCount;
    document_.deleteLastObstacle();
    say(last > 0 ? QStringLiteral("Удалена преграда %1").arg(last) : QStringLiteral("Преград нет: удалять нечего"));
}

void TForm1::BitBtn7Click() { document_.deleteLastGuardPost(); }

// ---- Generation page ----

void TForm1::BitBtn6Click() { generateUnder(Edit1->text().toStdString()); }

void TForm1::generateUnder(const std::string& levelName)
{
    // The name is recorded before generating, so error advice can name this level even when
    // generation throws.
    levelInWork_ = levelName;
    // What was found about files that are not there any more would mislead.
    ListBox1->clear();
    GenerationOutcome generated;
    try {
        generated = generateLevel(level(), levelName, LevelFolderSession::ofThisProcess());
    } catch (const std::exception& error) {
        ListBox1->addItem(QStringLiteral("Файлы не записаны: %1 %2")
                              .arg(ErrorReport::withFullStop(QString::fromUtf8(error.what())),
                                   (*errorAdvice_)(error).section(QLatin1Char('\n'), 0, 0)));
        // After the failure line is listed, the exception is rethrown. markClean and the findings
        // below are skipped.
        throw;
    }
    // The document is marked clean only after the files were generated without throwing.
    document_.markClean();
    QString written = QStringLiteral("Записаны %1 и %2 в папке проекта %3")
                          .arg(QString::fromStdString(levelClassPath("", levelName)),
                               QString::fromStdString(obstacleClassPath("", levelName)), fullFolder(level().projectDir));
    // A backup folder and a backup failure are each reported only when the outcome names one.
    if (!generated.backupFolder.empty())
        written += QStringLiteral("; прежние исходники сохранены в %1").arg(QString::fromStdString(generated.backupFolder));
    if (!generated.backupFailure.empty())
        written += QStringLiteral("; прежние исходники сохранить не удалось: %1")
                       .arg(QString::fromStdString(generated.backupFailure));

    const PhoneProfile& phone = playTest_->phone();
    const std::vector<Finding> findings = checkGeneratedLevel(level(), levelName, phone);
    for (const Finding& f : findings)
        ListBox1->addItem(QString::fromStdString(f.text));
    // With no findings, the list says the level is ready. The checked phone's line is always added
    // last.
    if (findings.empty())
        ListBox1->addItem(QStringLiteral("Уровень готов для игры: проверка ничего не нашла."));
    ListBox1->addItem(checkedPhoneText(phone));
    say(written + (findings.empty() ? QStringLiteral(". Уровень готов для игры")
                                    : QStringLiteral(". Замечаний к уровню: %1").arg(findings.size())));
}

// ---- Coming back to a generated level ----

void TForm1::openProject(const QString& path, const std::optional<std::string>& levelName)
{
    // A map path is opened as a map first. Otherwise the project is opened with the given level
    // name, or without one when none is given.
    if (ProjectOpening::isMap(path))
        projectOpening_->openMap(path);
    else if (levelName)
        projectOpening_->open(path, *levelName);
    else
        projectOpening_->open(path);
}

} // namespace kestrom
