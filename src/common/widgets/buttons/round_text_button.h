#pragma once

#include "common/widgets/buttons/text_button_base.h"

#include <QLinearGradient>

namespace sonorell {

// A secondary label button: the given gradient or the button colour, the label in the given
// style, or the given colour, or ultra light.
class RoundTextButton : public TextButtonBase {
    Q_OBJECT

public:
    struct Options {
        std::optional<QLinearGradient> gradient;
        std::optional<QColor> textColor;
        std::optional<TextStyle> textStyle;
    };

    RoundTextButton(const QString& key, const QString& label, std::function<void()> onPressed,
        Options options = {}, QWidget* parent = nullptr);

protected:
    BoxDecoration bodyDecoration() const override;
    TextStyle labelStyle() const override;
    QMarginsF padding() const override { return { 31, 6.5, 31, 6.5 }; }

private:
    Options m_options;
};

// The secondary label button with a disabled look; disabled it takes every press and hover away
// from itself and from what lies under it.
class RoundTextButtonV2 : public TextButtonBase {
    Q_OBJECT

public:
    RoundTextButtonV2(const QString& key, const QString& label, std::function<void()> onPressed,
        bool isDisabled = false, QWidget* parent = nullptr);

    bool isDisabled() const { return m_disabled; }

protected:
    BoxDecoration bodyDecoration() const override;
    TextStyle labelStyle() const override;
    QMarginsF padding() const override { return { 31, 6.5, 31, 6.5 }; }
    bool absorbsInput() const override { return m_disabled; }

private:
    bool m_disabled;
};

} // namespace sonorell
