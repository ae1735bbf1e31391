// The size dialog and its test seam.
#include "widgets/size_dialog.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "widgets/modal_question.h"

namespace kestrom {

namespace {
// As with the question box, one function-local static runner serves every call to ask.
SizeDialog::Runner& runner()
{
    static SizeDialog::Runner r;
    return r;
}
} // namespace

void SizeDialog::setRunner(Runner r) { runner() = std::move(r); }

std::optional<QSize> SizeDialog::ask(QWidget* parent, const QString& title, QSize current, int most)
{
    // A runner gets only title and current. Most is not passed to it, so nothing holds its answer
    // to the 1 .. most range.
    if (runner())
        return runner()(title, current);
    QDialog dialog(parent);
    dialog.setWindowTitle(title);
    // The spin boxes, form and buttons are children of the dialog on the stack, so they are
    // deleted when ask returns.
    auto* columns = new QSpinBox(&dialog);
    auto* rows = new QSpinBox(&dialog);
    for (QSpinBox* box : {columns, rows})
        box->setRange(1, most);
    columns->setValue(current.width());
    rows->setValue(current.height());
    auto* form = new QFormLayout(&dialog);
    form->addRow(QStringLiteral("столбцов:"), columns);
    form->addRow(QStringLiteral("строк:"), rows);
    auto* buttons = new QDialogButtonBox(&dialog);
    // The captions are fixed, whatever language Qt's own buttons would speak.
    buttons->addButton(QStringLiteral("Да"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Отмена"), QDialogButtonBox::RejectRole);
    // Only Да reaches accept. Отмена, Escape and closing the window all reject, so exec returns
    // Accepted just for Да.
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    returnKeyboardTo(parent);
    if (!accepted)
        return std::nullopt;
    // The values are read after exec while the dialog still exists, and are always within 1 ..
    // most.
    return QSize(columns->value(), rows->value());
}

} // namespace kestrom
