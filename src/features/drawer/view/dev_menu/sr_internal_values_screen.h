#pragma once

#include "common/widgets/dialogs/page_scaffold.h"

#include <memory>

#include <qcoro/qcorotask.h>

namespace sonorell {

class AppScope;
class InternalValuesScreen;
class MyTabView;
class SRSimpleMapDevScreen;

// The internal values page and the editors of the preference store and the secure store, under
// three icon tabs.
class SRInternalValuesScreen : public PageScaffold {
    Q_OBJECT

public:
    explicit SRInternalValuesScreen(std::shared_ptr<const AppScope> scope, QWidget* parent = nullptr);

    // Shown over the window of `context`, dismissible from outside; returns once closed.
    static QCoro::Task<void> open(QWidget* context, std::shared_ptr<const AppScope> scope);

    MyTabView* tabs() const { return m_tabs; }
    InternalValuesScreen* valuesPage() const { return m_values; }
    SRSimpleMapDevScreen* preferencesPage() const { return m_preferences; }
    SRSimpleMapDevScreen* secureStorePage() const { return m_secureStore; }

private:
    InternalValuesScreen* m_values;
    SRSimpleMapDevScreen* m_preferences;
    SRSimpleMapDevScreen* m_secureStore;
    MyTabView* m_tabs;
};

} // namespace sonorell
