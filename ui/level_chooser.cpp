// The level list of a project: its rows, the choice and its seam.
#include "ui/level_chooser.h"

#include <QDateTime>
#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "model/number_text.h"
#include "ui/error_advice.h"
#include "ui/level_words.h"
#include "widgets/modal_question.h"

namespace kestrom {

namespace {

// One runner is shared by every LevelChooser question in the process: setRunner replaces it and
// choose reads it. It starts empty, so until a test sets one, the question is shown to the person
// at the designer.
LevelChooser::Runner& runner()
{
    static LevelChooser::Runner r;
    return r;
}

} // namespace

// Moving in an empty function clears the runner, and choose then shows the question again.
void LevelChooser::setRunner(Runner r) { runner() = std::move(r); }

// The noun is agreed with fieldRows, the second number, so 20 columns by 15 rows reads "20 × 15
// клеток". A zero or negative value on either side gives "размер не прочитать" instead of a size.
QString LevelChooser::rowText(const FoundLevel& level)
{
    // A level class that cannot be read is listed all the same: opening it says what is wrong.
    const QString size = level.fieldColumns > 0 && level.fieldRows > 0
                             ? dimensions(level.fieldColumns, level.fieldRows) + QStringLiteral(" ") +
                                   QString::fromUtf8(countNoun(level.fieldRows, "клетка", "клетки", "клеток"))
                             : QStringLiteral("размер не прочитать");
    // modifiedNs is in nanoseconds, and dividing by 1'000'000 gives milliseconds since the epoch,
    // shown in local time: 1'700'000'000'000'000'000 ns becomes 1'700'000'000'000 ms.
    const QString changed =
        QDateTime::fromMSecsSinceEpoch(level.modifiedNs / 1'000'000).toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    return QStringLiteral("%1 — %2, изменён %3").arg(QString::fromStdString(level.name), size, changed);
}

LevelChooser::LevelChooser(QWidget* parent, const std::string& projectDir, const std::vector<FoundLevel>& levels)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("LevelChooser"));
    setWindowTitle(QStringLiteral("Открыть уровень"));
    auto* layout = new QVBoxLayout(this);
    // The count shown is levels.size(), the number of rows listed below.
    auto* caption = new QLabel(QStringLiteral("В проекте %1 уровней: %2. Какой открыть?")
                                   .arg(fullFolder(projectDir))
                                   .arg(levels.size()),
                               this);
    caption->setWordWrap(true);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("levelList"));
    list_->setAccessibleName(QStringLiteral("уровни проекта"));
    caption->setBuddy(list_);
    for (const FoundLevel& level : levels) {
        auto* row = new QListWidgetItem(rowText(level), list_);
        // The level's name is kept on the row under Qt::UserRole, so chosen() returns it without
        // parsing the row's display text.
        row->setData(Qt::UserRole, QString::fromStdString(level.name));
    }
    // The first row, the first level as given, starts chosen.
    list_->setCurrentRow(0);
    // The list is made wide enough for its widest row, plus 40 pixels.
    list_->setMinimumWidth(list_->sizeHintForColumn(0) + 40);
    auto* buttons = new QDialogButtonBox(this);
    open_ = buttons->addButton(QStringLiteral("Открыть"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    // Enter goes to "Открыть". "Отмена" does not become the default when it takes the focus.
    open_->setDefault(true);
    cancel->setAutoDefault(false);
    layout->addWidget(caption);
    layout->addWidget(list_);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Activating a row, by double click or Enter, accepts exactly as "Открыть" does.
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    // A current row of -1 (none chosen) disables "Открыть".
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) { open_->setEnabled(row >= 0); });
    list_->setFocus();
}

std::optional<std::string> LevelChooser::chosen() const
{
    // With no current row there is no level to name, so the result is nothing.
    const QListWidgetItem* row = list_->currentItem();
    if (!row)
        return std::nullopt;
    return row->data(Qt::UserRole).toString().toStdString();
}

std::optional<std::string> LevelChooser::choose(QWidget* parent, const std::string& projectDir,
                                                const std::vector<FoundLevel>& levels)
{
    // The runner is wrapped in a lambda that captures dialog and drive by reference. Both live
    // until choose returns. An empty runner passes nullptr instead.
    LevelChooser dialog(parent, projectDir, levels);
    const Runner& drive = runner();
    // A false result from runQuestion is a cancelled question. Only an accepted one reads the
    // chosen row.
    if (!runQuestion(parent, dialog, drive ? std::function<void()>([&] { drive(dialog); }) : nullptr))
        return std::nullopt;
    return dialog.chosen();
}

} // namespace kestrom
