#pragma once
// The operator in a hurry: every question is answered with Enter, that is
// with the box's default button (seams::defaultAnswer, the button the real
// box makes its default). Tests install it over the scripted prompts
// for as long as it lives and see which questions came up.

#include "platform/helpers/seams.h"

#include <QList>
#include <QStringList>

#include <memory>

namespace testing {

class EnterPrompts : public seams::Prompts {
public:
    void message(const QString&, const QString& text, seams::Icon) override { messages << text; }
    seams::Answer ask(const QString&, const QString& text, seams::Buttons buttons, seams::Icon) override
    {
        questions << text;
        return seams::defaultAnswer(buttons);
    }
    void selfClosingInfo(const QString& text) override { messages << text; }

    QStringList questions;
    QStringList messages;
};

/// Puts EnterPrompts in place of the current prompts until it goes out of scope.
class HurriedOperator {
public:
    HurriedOperator()
    {
        auto prompts = std::make_unique<EnterPrompts>();
        prompts_ = prompts.get();
        previous_ = seams::setPrompts(std::move(prompts));
    }
    ~HurriedOperator() { seams::setPrompts(std::move(previous_)); }
    HurriedOperator(const HurriedOperator&) = delete;
    HurriedOperator& operator=(const HurriedOperator&) = delete;

    EnterPrompts& prompts() { return *prompts_; }

private:
    EnterPrompts* prompts_;
    std::unique_ptr<seams::Prompts> previous_;
};

}  // namespace testing
