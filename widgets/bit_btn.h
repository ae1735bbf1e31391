// A push button with one click handler.
#pragma once

#include <QPushButton>
#include <functional>

namespace kestrom {

/// A push button; OnClick runs through the error report. It takes the focus on
/// a click, so a number box being edited gives up its text first.
class BitBtn : public QPushButton {
    Q_OBJECT
public:
    explicit BitBtn(QWidget* parent = nullptr);

    std::function<void()> OnClick;
};

} // namespace kestrom
