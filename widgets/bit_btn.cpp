// A push button with one click handler.
#include "widgets/bit_btn.h"

#include "widgets/error_report.h"

namespace kestrom {

BitBtn::BitBtn(QWidget* parent) : QPushButton(parent)
{
    setFocusPolicy(Qt::StrongFocus);
    setAutoDefault(false);
    connect(this, &QPushButton::clicked, this, [this] { runHandler(OnClick); });
}

} // namespace kestrom
