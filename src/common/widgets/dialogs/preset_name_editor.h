#pragma once

#include "common/blocs/preset/preset_bloc.h"
#include "common/entities/naming/name_rules.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

class QStackedLayout;

namespace sonorell {

class GradientElevatedButton;
class LoadingIndicator;
class NameField;
class WarningRow;

// The name editor of a new preset over the preset holder's loaded list: the name field, a warning
// when the name is a factory preset's or would overwrite a preset, and the button, "Save" or
// "Overwrite", disabled for a blank or factory name. Names are checked exactly as typed. While the
// holder has no loaded list it shows the loading indicator instead.
class PresetNameEditor : public QWidget {
    Q_OBJECT

public:
    struct Texts {
        // Above the field.
        QString label;
        Qt::Alignment labelAlignment = Qt::AlignCenter;
        QString hint;
        QString overwriteWarning;
        QString fieldKey;
        QString buttonKey;
    };
    using Confirm = std::function<void(const QString& name, const std::optional<Preset>& presetToOverwrite)>;

    static constexpr const char* kFactoryWarning
        = "The preset cannot have the same name as a Factory Preset.";

    // `initialName` fills the field as given.
    PresetNameEditor(PresetBloc& presetBloc, Texts texts, const QString& initialName, Confirm onConfirm,
        QWidget* parent = nullptr);

    NameField* nameField() const { return m_field; }
    GradientElevatedButton* button() const { return m_button; }
    WarningRow* warningRow() const { return m_warning; }
    LoadingIndicator* loadingIndicator() const { return m_loading; }
    const PresetNameCheck& check() const { return m_check; }
    bool canConfirm() const;
    bool isLoading() const;

private:
    void onPresetState(const PresetStates& state);
    void checkName();
    void confirm();

    QPointer<PresetBloc> m_presetBloc;
    Texts m_texts;
    Confirm m_onConfirm;
    QStackedLayout* m_stack;
    LoadingIndicator* m_loading;
    QWidget* m_body;
    NameField* m_field;
    WarningRow* m_warning;
    GradientElevatedButton* m_button;
    PresetNameCheck m_check;
};

} // namespace sonorell
