#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace sonorell::tests {

// Keeps the texts of Qt's own messages (warnings of its painters, layouts, ...) while it lives,
// and hands each on to the handler that was installed before it.
class QtMessageCapture {
public:
    QtMessageCapture()
        : m_previous(qInstallMessageHandler(&QtMessageCapture::handle))
    {
        m_outer = s_current;
        s_current = this;
    }
    ~QtMessageCapture()
    {
        s_current = m_outer;
        qInstallMessageHandler(m_previous);
    }
    QtMessageCapture(const QtMessageCapture&) = delete;
    QtMessageCapture& operator=(const QtMessageCapture&) = delete;

    QStringList texts() const { return m_texts; }
    QStringList containing(const QString& part) const { return m_texts.filter(part); }
    // What a painter says when it cannot paint, e.g. "QPainter::begin: A paint device can only be
    // painted by one painter at a time".
    QStringList painterWarnings() const { return containing(QStringLiteral("QPainter")); }
    void clear() { m_texts.clear(); }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& text)
    {
        if (QtMessageCapture* capture = s_current) {
            capture->m_texts << text;
            if (capture->m_previous != nullptr) {
                capture->m_previous(type, context, text);
            }
        }
    }

    QtMessageHandler m_previous;
    QtMessageCapture* m_outer = nullptr;
    QStringList m_texts;
    static inline QtMessageCapture* s_current = nullptr;
};

} // namespace sonorell::tests
