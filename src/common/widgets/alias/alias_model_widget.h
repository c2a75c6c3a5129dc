#pragma once

#include "common/models/alias/alias.h"
#include "common/models/alias/alias_model.h"

#include <QWidget>

namespace sonorell {

// The display lines of an alias model in a left-aligned column.
class AliasModelWidget : public QWidget {
    Q_OBJECT

public:
    explicit AliasModelWidget(const AliasModel& alias, QWidget* parent = nullptr);

    // The texts shown, top to bottom.
    QStringList lineTexts() const;
};

// An installed alias: its model as AliasModelWidget shows it, then an empty label.
class AliasWidget : public QWidget {
    Q_OBJECT

public:
    explicit AliasWidget(const Alias& alias, QWidget* parent = nullptr);

    AliasModelWidget* modelWidget() const { return m_model; }

private:
    AliasModelWidget* m_model;
};

} // namespace sonorell
