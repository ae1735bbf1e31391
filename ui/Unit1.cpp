// The main window: building its pages, laying it out and the event handlers.
#include "ui/Unit1.h"

#include <QCloseEvent>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QScreen>
#include <algorithm>
#include <cerrno>
#include <optional>

#include "codegen/game_check.h"
#include "codegen/generation_run.h"
#include "codegen/level_name.h"
#include "codegen/text_file.h"
#include "imageio/file_errors.h"
#include "imageio/png_reader.h"
#include "model/errors.h"
#include "model/field_composition.h"
#include "model/number_text.h"
#include "model/sizing_advice.h"
#include "model/split_advice.h"
#include "model/tile_slicing.h"
#include "model/undoable_edits.h"
#include "ui/crash_recovery.h"
#include "ui/field_strokes.h"
#include "ui/keyboard_markup.h"
#include "ui/level_file_commands.h"
#include "ui/play_test.h"
#include "ui/markup_picture.h"
#include "ui/tile_picking.h"
#include "ui/undo_commands.h"
#include "widgets/accessibility.h"
#include "widgets/bit_btn.h"
#include "widgets/canvas.h"
#include "widgets/draw_grid.h"
#include "widgets/error_report.h"
#include "widgets/form_font.h"
#include "widgets/image.h"
#include "widgets/number_box.h"
#include "widgets/page_control.h"
#include "widgets/speed_button.h"
#include "widgets/status_bar.h"
#include "imageio/bmp_reader.h"
#include "imageio/png_reader.h"
#include "imageio/tileset_import.h"
#include "levelfolder/folder_session.h"
#include "levelfolder/level_check.h"
#include "levelfolder/level_generation.h"
#include "levelfolder/level_opening.h"

namespace kestrom {

namespace {

constexpr int PaletteRows = 15;
constexpr int PaletteColumns = 5;
constexpr int PaletteCell = 15;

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

void setCaption(QLabel* l, const std::string& text)
{
    l->setText(QString::fromStdString(text));
    l->adjustSize();
    // A number alone says nothing to a reader: the label beside it names it.
    if (auto* beside = l->property("namedBy").value<QLabel*>())
        l->setAccessibleName((beside->text() + QStringLiteral(" ") + l->text()).trimmed());
}

DrawGrid* paletteGrid(QWidget* parent, const char* name)
{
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
    auto* box = place(new NumberBox(parent), name, left, top, 57, 22);
    box->setRange(min, max);
    box->setValue(value);
    return box;
}

QString number(int64_t n) { return QString::number(n); }

// "160 × 96"
QString dimensions(int64_t width, int64_t height) { return number(width) + QStringLiteral(" × ") + number(height); }

// A folder of the model (empty means the working folder) as a full path ending in '/'.
QString fullFolder(const std::string& folder)
{
    const QString dir = QString::fromStdString(folder);
    QString full = QDir::cleanPath(QDir::current().absoluteFilePath(dir.isEmpty() ? QStringLiteral(".") : dir));
    return full.endsWith(QLatin1Char('/')) ? full : full + QLatin1Char('/');
}

} // namespace

TForm1::TForm1(LevelModel& model, QWidget* parent) : QWidget(parent), model_(model)
{
    setObjectName(QStringLiteral("Form1"));
    // "[*]" shows the level's changes as the window system marks them; the title itself stays.
    setWindowTitle(QStringLiteral("Kestrom - Редактор карт[*]"));
    setFont(formFont());
    setGeometry(0, 0, 799, 567);
    installAccessibility();

    // Created before the page control, which then lies over them.
    SpeedButton19 = toolButton(this, "SpeedButton19", 5, 8, 16, 25, QStringLiteral("вх"));
    SpeedButton20 = toolButton(this, "SpeedButton20", 5, 32, 16, 25, QStringLiteral("вых"));
    // The page control covers them: the keyboard must not reach what nobody can see.
    SpeedButton19->setFocusPolicy(Qt::NoFocus);
    SpeedButton20->setFocusPolicy(Qt::NoFocus);

    PageControl1 = place(new PageControl(this), "PageControl1", 0, 16, 785, 521);
    StatusBar1 = place(new StatusBar(this), "StatusBar1", 0, 537, 791, 21);

    buildDevelopmentPage();
    buildCompositionPage();
    buildMarkupPage();
    buildGenerationPage();
    PageControl1->setActivePage(TabSheet1);

    bindEvents();
    undoCommands_ = std::make_unique<UndoCommands>(*this);
    strokes_ = std::make_unique<FieldStrokes>(*this);
    picking_ = std::make_unique<TilePicking>(*this);
    keyboardMarkup_ = std::make_unique<KeyboardMarkup>(*this);
    fileCommands_ = std::make_unique<LevelFileCommands>(*this);
    playTest_ = std::make_unique<PlayTest>(*this);
    crashRecovery_ = std::make_unique<CrashRecovery>(*this);
    // On screen over the markup picture, never in it: the keyboard's crosshair and the play-test.
    Image3->OnPaintOver = [this](QPainter& p) {
        keyboardMarkup_->paint(p);
        playTest_->paint(p);
    };
    history_.onChange = [this] {
        setWindowModified(!history_.isClean());
        playTest_->levelChanged();
        crashRecovery_->levelChanged();
    };
    nameForReaders();
    ErrorReport::setAdvisor([this](const std::exception& e) { return adviceFor(e); });
    ErrorReport::setObserver(
        [this](const ErrorReport::Report& r) { StatusBar1->setErrorText(QStringLiteral("Ошибка: ") + r.message); });
    runHandler([this] { FormCreate(); });
}

TForm1::~TForm1()
{
    ErrorReport::setAdvisor({});
    ErrorReport::setObserver({});
    history_.onChange = nullptr;
    // The controls outlive the window's own members: what closing still sends them
    // (a focus leaving, a last paint) must find no handler of an addition gone by then.
    Image1->OnMouseDown = nullptr;
    Image3->OnKeyPress = nullptr;
    Image3->OnFocusChange = nullptr;
    Image3->OnPaintOver = nullptr;
    DrawGrid2->OnStrokeBegin = nullptr;
    DrawGrid2->OnStrokeCell = nullptr;
    DrawGrid2->OnStrokeEnd = nullptr;
    DrawGrid2->OnCellPick = nullptr;
}

// Names for screen readers where no caption or label names a control already.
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
    Label6->setProperty("namedBy", QVariant::fromValue(Label5));
    Label8->setProperty("namedBy", QVariant::fromValue(Label7));
    setCaption(Label6, "");
    setCaption(Label8, "");
    Label1->setBuddy(SpinEdit1);
    Label2->setBuddy(SpinEdit2);
    Label3->setBuddy(SpinEdit3);
    Label4->setBuddy(SpinEdit4);
    Label12->setBuddy(Edit1);
    auto paletteCell = [this](int c, int r) { return inTable(c, r) ? tileName(model_.paletteMap[c][r]) : QString(); };
    DrawGrid1->OnCellName = paletteCell;
    DrawGrid3->OnCellName = paletteCell;
    DrawGrid2->OnCellName = [this](int c, int r) { return inTable(c, r) ? tileName(model_.fieldMap[c][r]) : QString(); };
}

void TForm1::buildDevelopmentPage()
{
    TabSheet1 = new TabSheet;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addSheet(TabSheet1, QStringLiteral("разработка"));

    Image1 = place(new Image(TabSheet1), "Image1", 112, 0, 561, 481);
    GroupBox1 = place(new QGroupBox(QStringLiteral("фрагменты"), TabSheet1), "GroupBox1", 0, 0, 105, 329);
    DrawGrid1 = paletteGrid(GroupBox1, "DrawGrid1");
    Image2 = place(new Image(GroupBox1), "Image2", 8, 272, 49, 49);
    Label1 = label(TabSheet1, "Label1", 0, 344, QStringLiteral("кол-во в ширину"));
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
    Edit1 = place(new QLineEdit(QString::fromLatin1(LevelName), TabSheet4), "Edit1", 128, 40, 121, 21);
    Edit1->setReadOnly(true);
    BitBtn6 = button(TabSheet4, "BitBtn6", 128, 104, 121, 49, QStringLiteral("сгенерировать код"));
    ListBox1 = place(new QListWidget(TabSheet4), "ListBox1", 128, 168, 640, 240);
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

    DrawGrid2->OnMouseMove = [this](int x, int y) { showFieldCellUnderPointer(x, y); };
    DrawGrid2->OnMouseLeave = [this] {
        pointerCell_ = QPoint(-1, -1);
        StatusBar1->clearPointerHint();
    };
    Image3->OnMouseMove = [this](int x, int y) { showMarkupPointUnderPointer(x, y); };
    Image3->OnMouseLeave = [this] { StatusBar1->clearPointerHint(); };
}

// ---- Status bar ----

void TForm1::say(const QString& text) { StatusBar1->setSimpleText(text); }

QString TForm1::tileName(int32_t slot) const
{
    return slot == 0 ? QStringLiteral("пусто") : QStringLiteral("фрагмент ") + number(slot);
}

QString TForm1::fieldCellName(int col, int row) const
{
    return QStringLiteral("Клетка %1, %2").arg(number(col), number(row));
}

// What the pointer's cell holds, and what each mouse button does there.
QString TForm1::fieldHint(int col, int row) const
{
    return fieldCellName(col, row) + QStringLiteral(": ") + tileName(model_.fieldMap[col][row]) +
           QStringLiteral(". Левая кнопка кладёт или убирает, правая рисует (с Shift стирает), средняя берёт "
                          "фрагмент клетки");
}

void TForm1::showFieldCellUnderPointer(int x, int y)
{
    const QPoint cell = DrawGrid2->MouseToCell(x, y);
    if (cell.x() < 0 || !inTable(cell.x(), cell.y())) {
        pointerCell_ = QPoint(-1, -1);
        StatusBar1->clearPointerHint();
        return;
    }
    pointerCell_ = cell;
    StatusBar1->showPointerHint(fieldHint(cell.x(), cell.y()));
}

void TForm1::refreshFieldHint()
{
    if (pointerCell_.x() >= 0 && inTable(pointerCell_.x(), pointerCell_.y()) && DrawGrid2->underMouse())
        StatusBar1->refreshPointerHint(fieldHint(pointerCell_.x(), pointerCell_.y()));
}

void TForm1::showMarkupPointUnderPointer(int x, int y)
{
    StatusBar1->showPointerHint(QStringLiteral("Точка %1, %2").arg(number(x), number(y)));
}

QString TForm1::adviceFor(const std::exception& error) const
{
    const QString chosen = OpenDialog1.FileName;
    if (const auto* io = dynamic_cast<const EInOutError*>(&error)) {
        const QString project = fullFolder(model_.projectDir);
        const QString src = project + QStringLiteral("src/");
        const QString files = QString::fromStdString(levelClassPath("", Edit1->text().toStdString())) +
                              QStringLiteral(", ") +
                              QString::fromStdString(obstacleClassPath("", Edit1->text().toStdString()));
        if (io->ErrorCode == ioPathNotFound && !QFileInfo(project).isDir())
            return QStringLiteral("Нет папки проекта %1.\nЗагрузите фрагменты («загрузить») из папки res "
                                  "существующего проекта.")
                .arg(project);
        if (io->ErrorCode == ioPathNotFound)
            return QStringLiteral("Нет папки %1.\nСоздайте папку src в папке проекта и снова нажмите "
                                  "«сгенерировать код».")
                .arg(src);
        if (io->ErrorCode == ioAccessDenied)
            return QStringLiteral("Нет права записи в папку %1 или в файлы %2.\nРазрешите запись и повторите.")
                .arg(src, files);
        return QStringLiteral("Запись в папку %1 (файлы %2) прервана.\nПроверьте место на диске и что файлы не "
                              "открыты другой программой.")
            .arg(src, files);
    }
    if (const auto* create = dynamic_cast<const EFCreateError*>(&error)) {
        const QString project = QString::fromStdString(projectDirFromPngPath(chosen.toStdString()));
        const QString bmp = project + QString::fromLatin1(IntermediateBmpName);
        if (create->ErrorCode == ENOSPC || create->ErrorCode == EDQUOT)
            return QStringLiteral("На диске нет места для %1: файл не записан, прежний остался как был.\n"
                                  "Освободите место на диске и загрузите фрагменты снова.")
                .arg(bmp);
        const bool folderOrRights = create->ErrorCode == ENOENT || create->ErrorCode == ENOTDIR ||
                                    create->ErrorCode == EACCES || create->ErrorCode == EPERM ||
                                    create->ErrorCode == EROFS || create->ErrorCode == EISDIR;
        if (!folderOrRights)
            return QStringLiteral("Запись %1 прервана: файл не записан, прежний остался как был.\nПроверьте место "
                                  "на диске и загрузите фрагменты снова.")
                .arg(bmp);
        QString advice = QStringLiteral("Нет папки %1 или в неё нельзя писать.\nСоздайте папку bmp в папке проекта %2 и "
                                        "загрузите фрагменты снова.")
                             .arg(project + QStringLiteral("bmp/"), project);
        // Outside a res folder the grandparent is taken as the project, which a designer cannot guess.
        const QFileInfo png(chosen);
        if (png.dir().dirName() != QStringLiteral("res"))
            advice += QStringLiteral("\nПапка проекта — родитель папки с картинкой: картинка ожидается в папке res "
                                     "проекта, а %1 лежит в %2, поэтому папкой проекта стала %3. Если проект — "
                                     "другая папка, положите картинку в её папку res.")
                          .arg(png.fileName(), png.absolutePath() + QLatin1Char('/'), project);
        return advice;
    }
    // A FIFO or device is refused before it is read; the designer should hear why.
    if (const auto* open = dynamic_cast<const EFOpenError*>(&error);
        open && open->NotRegularFile && open->ErrorCode != EISDIR)
        return QStringLiteral("%1 — не обычный файл, а канал или устройство: картинку из него не прочитать.\n"
                              "Выберите картинку PNG в папке res проекта.")
            .arg(chosen);
    if (dynamic_cast<const EFOpenError*>(&error) || dynamic_cast<const EFReadError*>(&error) ||
        dynamic_cast<const EPngError*>(&error))
        return QStringLiteral("Файл %1.\nВыберите картинку PNG в папке res проекта.").arg(chosen);
    // Opening reads back only what the generation wrote.
    if (dynamic_cast<const ESourceFormatError*>(&error))
        return QStringLiteral("Открывается уровень, который «сгенерировать код» записал в src/%1.java и "
                              "src/Og%2.java папки проекта.\nВыберите папку проекта с этими файлами, как их "
                              "записал редактор, или сгенерируйте уровень заново.")
            .arg(QString::fromLatin1(LevelName), QString::fromLatin1(LevelName).toLower());
    if (dynamic_cast<const EZeroDivide*>(&error) || dynamic_cast<const EInvalidOp*>(&error))
        return QStringLiteral("Размер фрагмента равен нулю.\nЗагрузите фрагменты и нажмите «разбить».");
    return {};
}

void TForm1::FormCreate()
{
    model_.labelFontSize = 10;

    const QSize screen = QGuiApplication::primaryScreen()->size();
    setGeometry(0, 0, screen.width(), screen.height());
    PageControl1->setGeometry(0, 0, screen.width(), height() - StatusBar1->height() - 25);
    DrawGrid2->setGeometry(GroupBox2->width() + 5, 0, width() - GroupBox2->width() - 5, height() - 80);
}

void TForm1::closeEvent(QCloseEvent* event)
{
    if (!fileCommands_->mayClose()) {
        event->ignore();
        return;
    }
    crashRecovery_->closing();
    event->accept();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event)
{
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
    QWidget::resizeEvent(event);
    // The status bar keeps to the bottom edge; the page control and field grid keep their start-up size.
    StatusBar1->setGeometry(0, height() - StatusBar1->height(), width(), StatusBar1->height());
}

// ---- Development and composition pages ----

void TForm1::paintPalette(DrawGrid* grid)
{
    for (int32_t t = 1; t <= model_.tileCount; ++t)
        grid->canvas().CopyRect(grid->CellRect((t - 1) / PaletteRows, (t - 1) % PaletteRows),
                                Image1->canvas(), tileRectOf(model_, t));
}

// Slots of 100 and more could not be picked from the palettes once; beyond the split they keep what they show.
bool TForm1::refreshPaintsSlot(int32_t slot) const { return slot < 100 || slot <= model_.tileCount; }

void TForm1::refreshViews()
{
    layOutPalette(model_, PaletteRows);
    paintPalette(DrawGrid1);
    paintPalette(DrawGrid3);
    // Cells holding slot 100 or more keep what they show, unless the split has that tile.
    DrawGrid2->canvas().CopyCells(
        model_.fieldColumns, model_.fieldRows, [&](int c, int r) { return DrawGrid2->CellRect(c, r); },
        Image1->canvas(), [&](int c, int r) {
            const int32_t slot = model_.fieldMap[c][r];
            return refreshPaintsSlot(slot) ? tileRectOf(model_, slot) : TRect{};
        });
}

void TForm1::TabSheet1Show() { refreshViews(); }

void TForm1::TabSheet2Show() { refreshViews(); }

void TForm1::BitBtn4Click()
{
    OpenDialog1.InitialDir = QStringLiteral("project1/res/");
    OpenDialog1.Filter = graphicFilter(QStringLiteral("Portable Network Graphics"), QStringLiteral("PNG"));
    if (!OpenDialog1.Execute(this))
        return;

    // Nothing of the model or the view changes unless every step succeeds.
    ImportedTileset imported = importTileset(OpenDialog1.FileName.toStdString());
    Image1->setPicture(readBmpFile(imported.bmpPath));
    model_.tileset = std::move(imported.tileset);
    model_.projectDir = std::move(imported.projectDir);
    // Steps made with the old tileset would put back tiles of a picture that is gone.
    history_.reset(false);
    crashRecovery_->projectChanged();
    say(QStringLiteral("Загружен %1: %2 пикс., папка проекта %3. История правок начата заново.")
            .arg(QFileInfo(OpenDialog1.FileName).fileName(), dimensions(model_.tileset.width, model_.tileset.height),
                 fullFolder(model_.projectDir)));
}

void TForm1::BitBtn1Click()
{
    RecordedStep step(history_, model_);
    history_.setControlsBefore(shownControls());
    recordSplitTileset(history_, model_, model_.tileset.width, model_.tileset.height, SpinEdit1->Value(),
                       SpinEdit2->Value(), DrawGrid1->RowCount());
    lastSplitColumns_ = SpinEdit1->Value();
    lastSplitRows_ = SpinEdit2->Value();
    history_.setControlsAfter(shownControls());
    DrawGrid2->setDefaultColWidth(model_.tileWidth);
    DrawGrid2->setDefaultRowHeight(model_.tileHeight);
    DrawGrid1->setVisible(false);
    DrawGrid1->setVisible(true);
    paintPalette(DrawGrid1);
    // Broken tiles are said now, not only when the game check finds them.
    const SplitAdvice advice = adviseSplit(model_.tileset.width, model_.tileset.height, lastSplitColumns_, lastSplitRows_);
    say(QStringLiteral("Фрагментов: %1, размер %2 пикс.")
            .arg(number(model_.tileCount), dimensions(model_.tileWidth, model_.tileHeight)) +
        (advice.text.empty() ? QString() : QStringLiteral(" ") + QString::fromStdString(advice.text)));
}

void TForm1::showPickedTile()
{
    const TRect tile = tileRectOf(model_, model_.selectedTile);
    Image2->canvas().CopyRect(Image2->ClientRect(), Image1->canvas(), tile);
    Image4->canvas().CopyRect(Image4->ClientRect(), Image1->canvas(), tile);
}

void TForm1::paintFieldCellTile(int col, int row, int32_t slot)
{
    DrawGrid2->canvas().CopyRect(DrawGrid2->CellRect(col, row), Image1->canvas(), tileRectOf(model_, slot));
}

void TForm1::paintFieldCellEmpty(int col, int row)
{
    DrawGrid2->canvas().CopyRect(DrawGrid2->CellRect(col, row), Image5->canvas(), Image5->ClientRect());
}

void TForm1::DrawGrid1SelectCell(int col, int row)
{
    pickTile(model_, col, row);
    showPickedTile();
}

void TForm1::DrawGrid2SelectCell(int col, int row)
{
    if (!inTable(col, row))
        return;
    if (model_.fieldMap[col][row] != 0)
        paintFieldCellEmpty(col, row);
    else
        paintFieldCellTile(col, row, model_.selectedTile);
    const int32_t before = model_.fieldMap[col][row];
    recordToggleFieldCell(history_, model_, col, row);
    const int32_t after = model_.fieldMap[col][row];
    say(fieldCellName(col, row) +
        (after != 0   ? QStringLiteral(": положен ") + tileName(after)
         : before != 0 ? QStringLiteral(": убран ") + tileName(before)
                       : QStringLiteral(": фрагмент не выбран, клетка осталась пустой")));
    refreshFieldHint();
}

void TForm1::BitBtn3Click()
{
    // The toggles that the grid's new counts fire belong to the sizing's step.
    RecordedStep step(history_, model_);
    history_.setControlsBefore(shownControls());
    const SizingResult sized =
        recordSizeField(history_, model_, model_.tileset.width, model_.tileset.height, SpinEdit1->Value(),
                        SpinEdit2->Value(), DrawGrid2->width(), DrawGrid2->height(), SpinEdit3->Value(),
                        SpinEdit4->Value());
    setCaption(Label6, sized.maximumText);
    setCaption(Label8, sized.fieldText);
    DrawGrid2->setColCount(model_.fieldColumns);
    DrawGrid2->setRowCount(model_.fieldRows);
    Image3->setSize(sized.markupWidth, sized.markupHeight);
    history_.setControlsAfter(shownControls());
    // A field asked for in tiles instead of pixels comes out as one cell: say what was meant.
    const SizingAdvice advice = adviseSizing(SpinEdit3->Value(), SpinEdit4->Value(),
                                             truncToInt32(model_.sizingTileWidth), truncToInt32(model_.sizingTileHeight));
    say(QStringLiteral("Поле: %1 клеток, %2 пикс.")
            .arg(dimensions(model_.fieldColumns, model_.fieldRows),
                 dimensions(int64_t{model_.fieldColumns} * model_.tileWidth,
                            int64_t{model_.fieldRows} * model_.tileHeight)) +
        (advice.text.empty() ? QString() : QStringLiteral(". ") + QString::fromStdString(advice.text)));
}

void TForm1::BitBtn2Click()
{
    int64_t laid = 0;
    for (int32_t c = 0; c < model_.fieldColumns; ++c)
        for (int32_t r = 0; r < model_.fieldRows; ++r)
            laid += model_.fieldMap[c][r] != 0;
    // The empty tile paints nothing into a cell; the erase below shows every cell empty.
    recordClearField(history_, model_);
    DrawGrid2->setVisible(false);
    DrawGrid2->setVisible(true);
    say(laid == 0 ? QStringLiteral("Поле и так пусто")
                  : QStringLiteral("Поле очищено: убрано фрагментов %1").arg(number(laid)));
    refreshFieldHint();
}

// "макс." and "реал." as "определить" would show them for a field of width x height
// pixels, without sizing the level: its counts are the ones read.
void TForm1::showSizingTextsFor(int width, int height)
{
    auto scratch = std::make_unique<LevelModel>();
    try {
        const SizingResult sized = sizeField(*scratch, model_.tileset.width, model_.tileset.height, SpinEdit1->Value(),
                                             SpinEdit2->Value(), DrawGrid2->width(), DrawGrid2->height(), width, height);
        setCaption(Label6, sized.maximumText);
        setCaption(Label8, sized.fieldText);
    } catch (const Exception&) {
        // A tile size of zero has no sizing to show.
        setCaption(Label6, "");
        setCaption(Label8, "");
    }
}

// ---- What the history keeps beside the level ----

ControlValues TForm1::shownControls() const
{
    ControlValues v;
    v.hasSplitCounts = true;
    v.tileColumns = lastSplitColumns_;
    v.tileRows = lastSplitRows_;
    v.hasSizing = true;
    v.maximumText = Label6->text().toStdString();
    v.fieldText = Label8->text().toStdString();
    v.markupWidth = Image3->width();
    v.markupHeight = Image3->height();
    return v;
}

void TForm1::showControls(const ControlValues& v)
{
    if (v.hasSplitCounts) {
        lastSplitColumns_ = v.tileColumns;
        lastSplitRows_ = v.tileRows;
        SpinEdit1->setValue(v.tileColumns);
        SpinEdit2->setValue(v.tileRows);
    }
    if (v.hasSizing) {
        setCaption(Label6, v.maximumText);
        setCaption(Label8, v.fieldText);
        Image3->setSize(v.markupWidth, v.markupHeight);
    }
}

void TForm1::finishOpenSteps()
{
    strokes_->finish();
    closeMarkupStep({});
}

// ---- Markup page ----

MarkupTool TForm1::markupTool() const
{
    if (SpeedButton1->Down())
        return toolObstacle;
    if (SpeedButton11->Down())
        return toolGuardPost;
    if (SpeedButton17->Down())
        return toolGuardSetup;
    if (SpeedButton4->Down())
        return toolEntrance;
    if (SpeedButton7->Down())
        return toolExitZone;
    return toolNone;
}

void TForm1::setMarkupStyle() { kestrom::setMarkupStyle(Image3->canvas(), model_.labelFontSize); }

void TForm1::pereris() { drawMarkupPicture(Image3->canvas(), Image1->canvas(), model_); }

void TForm1::TabSheet3Show() { pereris(); }

void TForm1::closeMarkupStep(const std::string& name)
{
    if (!markupStepOpen_)
        return;
    markupStepOpen_ = false;
    history_.end(model_, name);
}

void TForm1::Image3MouseDown(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    // A press and its release make one step: the obstacle with its first corner.
    closeMarkupStep({});
    history_.begin(model_);
    markupStepOpen_ = true;
    Canvas& cv = Image3->canvas();
    switch (markupTool()) {
    case toolObstacle:
    case toolExitZone:
        pereris();
        markPoint(cv, x, y);
        recordBeginDrag(history_, model_, x, y);
        break;
    case toolGuardPost: {
        pereris();
        markPoint(cv, x, y);
        const int32_t n = recordAddGuardPost(history_, model_, x, y);
        if (n != NotAdded)
            cv.TextOut(x + MarkupLabelOffset, y + MarkupLabelOffset, QStringLiteral("ох") + number(n));
        break;
    }
    case toolEntrance:
        recordSetEntrance(history_, model_, x, y);
        pereris();
        say(QStringLiteral("Вход: %1, %2").arg(number(x), number(y)));
        break;
    case toolNone:
    case toolGuardSetup:
        break;
    }
}

void TForm1::Image3MouseUp(Qt::MouseButton, Qt::KeyboardModifiers, int x, int y)
{
    setMarkupStyle();
    Canvas& cv = Image3->canvas();
    const TPoint start = model_.dragStart;
    std::string stepName;
    switch (markupTool()) {
    case toolObstacle: {
        const int32_t n = recordAddObstacle(history_, model_, x, y);
        if (n == NotAdded) {
            say(QStringLiteral("Преград уже %1: больше не добавить").arg(number(MaxMarks)));
            break;
        }
        cv.Rectangle(start.X, start.Y, x, y);
        cv.TextOut(start.X + MarkupLabelOffset, start.Y + MarkupLabelOffset, number(n));
        stepName = "преграда " + std::to_string(n);
        say(QStringLiteral("Преграда %1: от %2, %3 до %4, %5")
                .arg(number(n), number(start.X), number(start.Y), number(x), number(y)));
        break;
    }
    case toolExitZone:
        cv.Rectangle(start.X, start.Y, x, y);
        recordSetExitZone(history_, model_, x, y);
        pereris();
        stepName = "область выхода";
        say(QStringLiteral("Область выхода: от %1, %2 до %3, %4")
                .arg(number(start.X), number(start.Y), number(x), number(y)));
        break;
    default:
        break;
    }
    closeMarkupStep(stepName);
}

void TForm1::BitBtn5Click()
{
    const int32_t last = model_.obstacleCount;
    recordDeleteLastObstacle(history_, model_);
    pereris();
    say(last > 0 ? QStringLiteral("Удалена преграда %1").arg(number(last)) : QStringLiteral("Преград нет: удалять нечего"));
}

void TForm1::BitBtn7Click()
{
    recordDeleteLastGuardPost(history_, model_);
    pereris();
}

// ---- Generation page ----

void TForm1::BitBtn6Click()
{
    const std::string levelName = Edit1->text().toStdString();
    // What was found about files that are not there any more would mislead.
    ListBox1->clear();
    GenerationOutcome generated;
    try {
        generated = generateLevel(model_, levelName, LevelFolderSession::ofThisProcess());
    } catch (const std::exception& error) {
        ListBox1->addItem(QStringLiteral("Файлы не записаны: %1 %2")
                              .arg(ErrorReport::withFullStop(QString::fromUtf8(error.what())),
                                   adviceFor(error).section(QLatin1Char('\n'), 0, 0)));
        throw;
    }
    history_.markClean();
    QString written = QStringLiteral("Записаны %1 и %2 в папке проекта %3")
                          .arg(QString::fromStdString(levelClassPath("", levelName)),
                               QString::fromStdString(obstacleClassPath("", levelName)), fullFolder(model_.projectDir));
    if (!generated.backupFolder.empty())
        written += QStringLiteral("; прежние исходники сохранены в %1").arg(QString::fromStdString(generated.backupFolder));
    if (!generated.backupFailure.empty())
        written += QStringLiteral("; прежние исходники сохранить не удалось: %1")
                       .arg(QString::fromStdString(generated.backupFailure));

    const std::vector<Finding> findings = checkGeneratedLevel(model_, levelName);
    for (const Finding& f : findings)
        ListBox1->addItem(QString::fromStdString(f.text));
    if (findings.empty())
        ListBox1->addItem(QStringLiteral("Уровень готов для игры: проверка ничего не нашла."));
    say(written + (findings.empty() ? QStringLiteral(". Уровень готов для игры")
                                    : QStringLiteral(". Замечаний к уровню: %1").arg(findings.size())));
}

// ---- Coming back to a generated level ----

void TForm1::openProject(const QString& dir)
{
    OpenedLevel opened = openLevelFolder(projectFolderForChoice(dir.toStdString()), Edit1->text().toStdString());
    Image1->setPicture(PixelImage(opened.tileset));  // the view's own copy, without reading the file again
    LevelFolderSession::ofThisProcess().rememberOpened(canonicalProjectPath(opened.projectDir), opened.sources);
    applyOpenedLevel(model_, opened, DrawGrid1->RowCount());
    if (opened.splitFound()) {
        // The model holds the split already; the development page shows it as "разбить" would.
        SpinEdit1->setValue(opened.splitColumns);
        SpinEdit2->setValue(opened.splitRows);
        lastSplitColumns_ = opened.splitColumns;
        lastSplitRows_ = opened.splitRows;
        DrawGrid1->setVisible(false);
        DrawGrid1->setVisible(true);
    }
    DrawGrid2->setDefaultColWidth(model_.tileWidth);
    DrawGrid2->setDefaultRowHeight(model_.tileHeight);
    DrawGrid2->setColCount(model_.fieldColumns);
    DrawGrid2->setRowCount(model_.fieldRows);
    // As large as the sizing would have made it; a broken tile size cannot ask for a giant picture.
    constexpr int64_t largestMarkupSide = 16384;
    const auto width = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(model_.fieldColumns) * model_.tileWidth, 0, largestMarkupSide));
    const auto height = static_cast<int32_t>(
        std::clamp<int64_t>(int64_t(model_.fieldRows) * model_.tileHeight, 0, largestMarkupSide));
    SpinEdit3->setValue(width);
    SpinEdit4->setValue(height);
    Image3->setSize(width, height);
    showSizingTextsFor(width, height);
    refreshViews();
    // The opened level starts a history of its own, as it stands on disk.
    history_.reset(true);
    const QString from = QString::fromStdString(opened.projectDir);
    say(opened.splitFound()
            ? QStringLiteral("Уровень загружен из %1").arg(from)
            : QStringLiteral("Уровень загружен из %1, но набор плиток не разбить на плитки %2×%3")
                  .arg(from)
                  .arg(opened.level.tileWidth)
                  .arg(opened.level.tileHeight));
    // A level a dead editor left of this project is offered over the one on disk.
    crashRecovery_->projectOpened();
}

} // namespace kestrom
