#pragma once

#include <QAbstractButton>
#include <QFont>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace sonorell {

class IncludeOtherUniversesCubit;

// The parts the slot edit screen and the two lists share.
namespace CatalogWidgets {

inline constexpr const char* kCloseButtonKey = "catalog_close_button_key";
inline constexpr const char* kSearchHint = "Search...";
inline constexpr const char* kIncludeOtherUniverses = "Include other Universes";

QFont font(int pixelSize, QFont::Weight weight = QFont::Normal, bool italic = false);
QLabel* label(
    const QString& text, int pixelSize, QFont::Weight weight, const QColor& color, QWidget* parent = nullptr);
// The round button with the plus image turned into a cross.
QWidget* closeButton(std::function<void()> onPressed, QWidget* parent = nullptr);
// A search field: every change of its text goes to onChanged.
QLineEdit* searchField(std::function<void(const QString&)> onChanged, QWidget* parent = nullptr);
// "Include other Universes" with its switch, showing and setting the flag.
QWidget* universeSwitchRow(IncludeOtherUniversesCubit& flag, QWidget* parent = nullptr);
// Lays out a catalogue dialog: names and styles the screen, gives it its minimum size and a
// column whose first row is the close button, which closes the screen's route.
QVBoxLayout* dialogFrame(QWidget* screen, const QString& objectName, QSize minimum, int spacing);
// A vertical scrolling list of the content, see-through, with a thin bar and the app's dragging.
QScrollArea* scrollArea(QWidget* content);
// A small icon button drawing one glyph of the icon font.
QAbstractButton* glyphButton(
    const QString& key, const QString& glyph, const QColor& color, int size, QWidget* parent = nullptr);

} // namespace CatalogWidgets

// Where a list shows either the loading indicator or its rows; each new content replaces the one
// before.
class CatalogListArea {
public:
    explicit CatalogListArea(QVBoxLayout* layout)
        : m_layout(layout)
    {
    }

    QVBoxLayout* layout() const { return m_layout; }
    bool isLoading() const { return m_loading; }
    // The shown rows' widget; null while loading.
    QWidget* list() const { return m_loading ? nullptr : m_shown.data(); }

    void showLoading(QWidget* parent);
    void showList(QWidget* list);

private:
    void replace(QWidget* next);

    QVBoxLayout* m_layout;
    QPointer<QWidget> m_shown;
    bool m_loading = false;
};

// A switch 24 px high: a rounded track and a round thumb, the thumb at the right while on.
class CatalogSwitch : public QAbstractButton {
    Q_OBJECT

public:
    explicit CatalogSwitch(QWidget* parent = nullptr);
    QSize sizeHint() const override { return { 40, 24 }; }

protected:
    void paintEvent(QPaintEvent* event) override;
};

// An icon button that draws a glyph of the icon font; setGlyph swaps it.
class GlyphButton : public QAbstractButton {
    Q_OBJECT

public:
    GlyphButton(const QString& glyph, const QColor& color, int size, QWidget* parent = nullptr);
    QSize sizeHint() const override { return { m_size, m_size }; }
    const QString& glyph() const { return m_glyph; }
    void setGlyph(const QString& glyph);
    void setColor(const QColor& color);
    const QColor& color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_glyph;
    QColor m_color;
    int m_size;
};

} // namespace sonorell
