#ifndef NETWORK_WEB_BROWSER_H
#define NETWORK_WEB_BROWSER_H

#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>

class BrowserPage;

// The web-browser control of the communication room: an empty area until the first navigation, which
// loads the browser module and makes the page; Release gives the page back.
class WebBrowser : public QWidget
{
    Q_OBJECT

public:
    explicit WebBrowser(QWidget* parent);
    ~WebBrowser() override;

    // Shows url, making the page first when there is none. False when the browser module cannot be
    // loaded; Error() then says why in words for the user.
    bool Navigate(const QUrl& url);
    // Reloads the page; nothing when there is none.
    void Refresh();
    // Deletes the page, so that the browser engine lets go of what it holds for it.
    void Release();

    bool HasPage() const;
    QString Error() const;
    QUrl RequestedUrl() const;
    // The page's text; done gets an empty text when there is no page.
    void ReadText(std::function<void(const QString&)> done);

signals:
    void LoadStarted();
    void LoadFinished(bool ok);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    std::unique_ptr<BrowserPage> page_;
    QString error_;
};

// Where the browser module is looked for, in this order, for a program in programFolder: next to the program
// (the build tree), then in the library folder of an installation (<prefix>/<libdir>/cw_velmo).
QStringList BrowserModuleCandidates(const QString& programFolder);

// Tests name the module file themselves; an empty name restores the search beside the program.
void SetBrowserModuleFile(const QString& file);

#endif
