// The browser module: the board pages of the communication room in Qt WebEngine. It is the only code of the
// program that links the engine (see browser_module.h).

#include "browser_module.h"

#include <QAccessible>
#include <QObject>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include <unistd.h>

namespace {
// The engine reads its command line from the environment when its first page is made, that is after this
// module is loaded. Chromium will not start as root inside its sandbox, so only then is it turned off for
// the user. Without the sandbox Chromium needs no zygote processes either, and without them no helper
// process outlives the last page; inside the sandbox the two zygotes stay for the session. Chromium builds the
// page's accessibility tree only for a screen reader it sees itself: while one is listening to the program the
// tree is asked for, so that the board reads as it shows; otherwise the engine is left as it was.
void SetEngineFlags()
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    const auto add = [&flags](const QByteArray& flag) {
        if (!flags.contains(flag))
            flags += (flags.isEmpty() ? QByteArray() : QByteArray(" ")) + flag;
    };
    if (geteuid() == 0)
        add("--no-sandbox");
    if (flags.contains("--no-sandbox") || qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        add("--no-zygote");
    if (QAccessible::isActive())
        add("--force-renderer-accessibility");
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

// A view over a page of its own private profile: deleting it ends the page before the profile, the order the
// engine requires, and leaves the engine nothing that keeps its helper processes alive.
class WebEnginePage final : public BrowserPage
{
public:
    WebEnginePage(QWidget* parent, std::function<void()> loadStarted, std::function<void(bool)> loadFinished)
        : profile_(new QWebEngineProfile), view_(new QWebEngineView(parent))
    {
        auto* page = new QWebEnginePage(profile_, view_);
        // The window shows no icon, so the server is not asked for one.
        page->settings()->setAttribute(QWebEngineSettings::AutoLoadIconsForPage, false);
        view_->setPage(page);
        QObject::connect(view_, &QWebEngineView::loadStarted, view_, std::move(loadStarted));
        QObject::connect(view_, &QWebEngineView::loadFinished, view_, std::move(loadFinished));
    }

    ~WebEnginePage() override
    {
        // A load cut short by the deletion reports nothing to a browser control that is going away.
        QObject::disconnect(view_, nullptr, view_, nullptr);
        delete view_;
        delete profile_;
    }

    QWidget* Widget() override { return view_; }

    void Navigate(const QUrl& url) override { view_->load(url); }

    void Refresh() override { view_->reload(); }

    QUrl RequestedUrl() const override { return view_->page()->requestedUrl(); }

    void ReadText(std::function<void(const QString&)> done) override { view_->page()->toPlainText(std::move(done)); }

private:
    QWebEngineProfile* profile_; // off the record: the board keeps nothing on disk
    QWebEngineView* view_;       // owns the page
};
} // namespace

class WebEngineBrowserModule : public QObject, public BrowserModule
{
    Q_OBJECT
    Q_PLUGIN_METADATA(IID BrowserModule_iid)
    Q_INTERFACES(BrowserModule)

public:
    WebEngineBrowserModule() { SetEngineFlags(); }

    BrowserPage* CreatePage(QWidget* parent, std::function<void()> loadStarted,
                            std::function<void(bool)> loadFinished) override
    {
        return new WebEnginePage(parent, std::move(loadStarted), std::move(loadFinished));
    }
};

#include "web_engine_browser.moc"
