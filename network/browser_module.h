#ifndef NETWORK_BROWSER_MODULE_H
#define NETWORK_BROWSER_MODULE_H

// What the program asks of its browser module, the one part of it that links the browser engine. The module
// is loaded the first time a communication room opens, so a start-up pays nothing for the engine.

#include <QtPlugin>

#include <functional>

class QString;
class QUrl;
class QWidget;

// One page of the board in its own widget. Deleting it releases the page and everything the engine keeps
// for it, so that the engine's helper processes can end.
class BrowserPage
{
public:
    virtual ~BrowserPage() = default;

    virtual QWidget* Widget() = 0;
    virtual void Navigate(const QUrl& url) = 0;
    virtual void Refresh() = 0;
    // The address last asked for, whether or not it has loaded.
    virtual QUrl RequestedUrl() const = 0;
    // The page's text as the engine shows it; done runs later, on the GUI thread.
    virtual void ReadText(std::function<void(const QString&)> done) = 0;
};

// The module's one object: makes pages. loadStarted and loadFinished are called on the GUI thread for every
// load of the page (the argument says whether it succeeded).
class BrowserModule
{
public:
    virtual ~BrowserModule() = default;

    virtual BrowserPage* CreatePage(QWidget* parent, std::function<void()> loadStarted,
                                    std::function<void(bool)> loadFinished) = 0;
};

#define BrowserModule_iid "org.cwvelmo.BrowserModule/1"
Q_DECLARE_INTERFACE(BrowserModule, BrowserModule_iid)

#endif
