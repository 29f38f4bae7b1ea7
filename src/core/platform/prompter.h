#pragma once

#include <optional>
#include <string>
#include <vector>

namespace lumivex::platform {

enum class Buttons { Ok, OkCancel, YesNo, YesNoCancel };
enum class Icon { None, Information, Question, Exclamation, Critical };
enum class Answer { Ok, Cancel, Yes, No };

// One modal message box. Lines are shown joined by CR LF, as the device
// program always presented its multi-line messages.
struct Message {
    std::string title;
    std::vector<std::string> lines;
    Buttons buttons = Buttons::Ok;
    Icon icon = Icon::None;
    // The button Enter presses. None: the first of the buttons (Ok, Yes). A
    // question whose Yes destroys something names its safe answer here.
    std::optional<Answer> defaultAnswer = std::nullopt;

    std::string text() const;  // lines joined with "\r\n"
    bool operator==(const Message&) const = default;
};

// The answer a box gives when it is dismissed without a choice (Esc, window
// close): the safe one for its buttons.
Answer safeAnswer(Buttons buttons);

class Prompter {
  public:
    virtual ~Prompter() = default;
    virtual Answer show(const Message& message) = 0;
};

}  // namespace lumivex::platform
