// A question with the buttons "Да", "Нет" and "Отмена", with a seam that tests answer through.
#pragma once

#include <QString>
#include <functional>

class QWidget;

namespace kestrom {

/// A modal question in a message box with the application's title.
class QuestionBox {
public:
    enum class Answer { Yes, No, Cancel };

    /// Asks text; Escape or closing the box answers Cancel where cancel is offered,
    /// else No.
    static Answer ask(QWidget* parent, const QString& text, bool cancel = true);

    /// Answers every question with runner (tests); an empty runner brings the box back.
    using Runner = std::function<Answer(const QString& text)>;
    static void setRunner(Runner runner);
};

} // namespace kestrom
