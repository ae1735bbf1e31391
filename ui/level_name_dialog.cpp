// The name question: judging each name as it is typed, and its seam.
#include "ui/level_name_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "codegen/generation_run.h"
#include "codegen/level_names.h"
#include "widgets/modal_question.h"

namespace kestrom {

namespace {

// One runner is shared by every name question. It starts empty, so the dialog is shown to the
// person at the designer.
LevelNameDialog::Runner& runner()
{
    static LevelNameDialog::Runner r;
    return r;
}

} // namespace

void LevelNameDialog::setRunner(Runner r) { runner() = std::move(r); }

LevelNameDialog::LevelNameDialog(QWidget* parent, const std::string& current, std::vector<std::string> projectLevels)
    : QDialog(parent), projectLevels_(std::move(projectLevels))
{
    setObjectName(QStringLiteral("LevelNameDialog"));
    setWindowTitle(QStringLiteral("Сгенерировать как…"));
    auto* layout = new QVBoxLayout(this);
    auto* caption = new QLabel(QStringLiteral("Новое название уровня (латиницей):"), this);
    // The box starts with the current name, all selected (622), so typing replaces it.
    name_ = new QLineEdit(QString::fromStdString(current), this);
    name_->setObjectName(QStringLiteral("levelNameBox"));
    caption->setBuddy(name_);
    verdict_ = new QLabel(this);
    verdict_->setObjectName(QStringLiteral("levelNameVerdict"));
    verdict_->setWordWrap(true);
    verdict_->setMinimumWidth(360);
    auto* buttons = new QDialogButtonBox(this);
    generate_ = buttons->addButton(QStringLiteral("Сгенерировать"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    generate_->setDefault(true);
    cancel->setAutoDefault(false);
    layout->addWidget(caption);
    layout->addWidget(name_);
    layout->addWidget(verdict_);
    layout->addWidget(buttons);
    // accepted goes to the overridden accept, so confirming re-checks the name whether it comes
    // from the button, Enter or a runner.
    connect(buttons, &QDialogButtonBox::accepted, this, &LevelNameDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &LevelNameDialog::reject);
    // Each edit re-judges the name. The call at 623 makes the verdict and the button fit the
    // prefilled name before any typing.
    connect(name_, &QLineEdit::textChanged, this, &LevelNameDialog::judge);
    name_->selectAll();
    judge();
}

std::string LevelNameDialog::name() const { return name_->text().toStdString(); }

// The checks run in order. The first is levelNameProblem's own rule. The second is a clash with a
// project level whose name differs from the typed one only in letter case. An exact match is no
// problem here: it replaces that level.
std::string LevelNameDialog::problem() const
{
    const std::string typed = name();
    if (std::string problem = levelNameProblem(typed); !problem.empty())
        return problem;
    // "Etap0" and "etap0" would both write src/Ogetap0.java: one level's obstacles would replace the other's.
    for (const std::string& level : projectLevels_)
        if (level != typed && lowerCaseAscii(level) == lowerCaseAscii(typed))
            return "Файл преград " + obstacleClassPath("", typed) + " уже принадлежит уровню " + level +
                   " этого проекта: выберите имя, которое не совпадает с ним без учёта регистра букв";
    return {};
}

void LevelNameDialog::judge()
{
    const std::string typed = name();
    const std::string wrong = problem();
    // "Сгенерировать" is enabled exactly when problem() is empty. The verdict then shows either
    // the problem or the two files to be written.
    generate_->setEnabled(wrong.empty());
    if (!wrong.empty()) {
        verdict_->setText(QString::fromStdString(wrong));
        return;
    }
    QString written = QStringLiteral("Будут записаны %1 и %2")
                          .arg(QString::fromStdString(levelClassPath("", typed)),
                               QString::fromStdString(obstacleClassPath("", typed)));
    // A typed name equal to a level already in projectLevels, the current name included, adds the
    // note that its sources are replaced and backed up.
    if (std::find(projectLevels_.begin(), projectLevels_.end(), typed) != projectLevels_.end())
        written += QStringLiteral(" вместо исходников уровня %1, что уже есть в проекте (прежние сохранятся в "
                                  "резервной копии)")
                       .arg(QString::fromStdString(typed));
    verdict_->setText(written);
}

void LevelNameDialog::accept()
{
    // Only a name that can be taken closes the question, however it is confirmed.
    if (!problem().empty())
        return;
    // This is reached only after problem() came back empty.
    QDialog::accept();
}

std::optional<std::string> LevelNameDialog::ask(QWidget* parent, const std::string& current,
                                                const std::vector<std::string>& projectLevels)
{
    // The dialog copies projectLevels. It lives only for this call, and the runner gets it by
    // reference.
    LevelNameDialog dialog(parent, current, projectLevels);
    const Runner& drive = runner();
    if (!runQuestion(parent, dialog, drive ? std::function<void()>([&] { drive(dialog); }) : nullptr))
        return std::nullopt;
    // After acceptance the name returned is the text in the box, which passed problem() in accept.
    return dialog.name();
}

} // namespace kestrom
