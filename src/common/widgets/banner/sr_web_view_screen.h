/*
 * Declares a widget that keeps a web view, its page and an "Ok" button together with the address,
 * type and index of the banner in hand. It shares ownership of the state holder, the clock and the
 * URL opener it is given, and holds one subscription. Outside code reads the progress through
 * const getters; no public method sets it.
 */
#pragma once

#include "common/services/banner/sr_banner_type.h"
#include "utils/bloc/bloc_base.h"

#include <QPointer>
#include <QString>
#include <QWebEngineView>
#include <QWidget>

#include <chrono>
#include <memory>

class QVBoxLayout;

namespace sonorell {

class IClock;
class IUrlOpener;
class RoundTextButton;
class SRBannerActiveCubit;
class SRWebViewPage;

// The content of the banner dialog: the active banners one after another in a web view, each
// confirmed with "Ok". The dialog closes itself once the holder reports the last one confirmed.
class SRWebViewScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kTypeName = "SRWebViewScreen";
    static constexpr const char* kOkButtonKey = "banner_screen_ok_button_key";
    static constexpr int kInset = 8;
    static constexpr int kButtonGap = 20;

    SRWebViewScreen(std::shared_ptr<SRBannerActiveCubit> cubit, std::shared_ptr<const IClock> clock,
        std::shared_ptr<IUrlOpener> opener, QWidget* parent = nullptr);
    ~SRWebViewScreen() override;

    // Null until the web view exists.
    QWebEngineView* webView() const { return m_webView; }
    // Held in a QPointer, so it also reads null again once the page object is destroyed.
    SRWebViewPage* page() const { return m_page; }
    RoundTextButton* okButton() const { return m_ok; }
    const QString& currentUrl() const { return m_currentUrl; }
    SRBannerType currentType() const { return m_currentType; }
    bool allShown() const { return m_allShown; }
    bool environmentReady() const { return m_environmentReady; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void initState();
    void takeBanner(int index);
    void setEnvironmentReady();
    void showWebView();
    void loadRequest(const QString& url);
    void onOk();

    std::shared_ptr<SRBannerActiveCubit> m_cubit;
    std::shared_ptr<const IClock> m_clock;
    std::shared_ptr<IUrlOpener> m_opener;
    // Declared after m_cubit: members go in reverse order, so the subscription is released before
    // this screen's share of the holder.
    BlocBase::Subscription m_confirmed;

    QPointer<SRWebViewPage> m_page;
    // The braces start it at zero; a plain duration member would be left uninitialised.
    std::chrono::milliseconds m_shownSince {};
    QString m_currentUrl;
    bool m_allShown = false;
    SRBannerType m_currentType = SRBannerType::unknown;
    int m_index = 0;
    bool m_environmentReady = false;

    QVBoxLayout* m_column = nullptr;
    QWidget* m_viewSlot = nullptr;
    QPointer<QWebEngineView> m_webView;
    RoundTextButton* m_ok = nullptr;
};

} // namespace sonorell
