#include "web_browser.h"

#include "browser_module.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QHash>
#include <QOpenGLContext>
#include <QPluginLoader>
#include <QResizeEvent>

// Qt Gui exports these for the browser engine and for Qt's own GL widgets; their header is private.
Q_GUI_EXPORT QOpenGLContext* qt_gl_global_share_context();
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace {
QString& ModuleFile()
{
    static QString file;
    return file;
}

QStringList ModuleCandidates()
{
    if (!ModuleFile().isEmpty())
        return {ModuleFile()};
    return BrowserModuleCandidates(QCoreApplication::applicationDirPath());
}

void DeleteShareContext()
{
    delete qt_gl_global_share_context();
    qt_gl_set_global_share_context(nullptr);
}

// The browser engine draws through a GL context shared with the program's windows. Asked for before the
// application object exists, Qt makes that context at every start, which loads the GL driver (with a
// software renderer, tens of megabytes) into a program that may never open a room; so it is made here,
// before the engine is loaded, the way the engine would have made it.
void ShareGlContexts()
{
    if (qt_gl_global_share_context() != nullptr ||
        qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return;
    auto* context = new QOpenGLContext;
    context->create();
    qt_gl_set_global_share_context(context);
    qAddPostRoutine(DeleteShareContext);
}

// The loaded module, or null with error set. A module once loaded stays for the rest of the session: the
// engine cannot be unloaded. A failed load is tried again at the next opening.
BrowserModule* LoadModule(QString& error)
{
    static QHash<QString, BrowserModule*> loaded;
    QString file;
    for (const QString& candidate : ModuleCandidates())
        if (QFileInfo::exists(candidate)) {
            file = candidate;
            break;
        }
    if (loaded.contains(file))
        return loaded.value(file);
    if (file.isEmpty()) {
        qWarning("cw_velmo: browser module not found (looked for %s)",
                 qPrintable(ModuleCandidates().join(QStringLiteral(", "))));
        error = QStringLiteral("Board unavailable: the browser module is missing.");
        return nullptr;
    }
    ShareGlContexts();
    auto* loader = new QPluginLoader(file, QCoreApplication::instance());
    auto* module = qobject_cast<BrowserModule*>(loader->instance());
    if (module != nullptr) {
        loaded.insert(file, module);
    } else {
        qWarning("cw_velmo: browser module %s cannot be used: %s", qPrintable(file),
                 loader->isLoaded() ? "it is not a browser module" : qPrintable(loader->errorString()));
        loader->unload();
        delete loader;
        error = QStringLiteral("Board unavailable: the browser module is broken.");
    }
    return module;
}
} // namespace

QStringList BrowserModuleCandidates(const QString& programFolder)
{
    // The installation's library folder is relative to the program's folder unless the build named it
    // absolutely.
    const QString libDir = QStringLiteral(CW_INSTALL_LIBDIR);
    const QString installed = QDir::isAbsolutePath(libDir) ? libDir : programFolder + QStringLiteral("/../") + libDir;
    const QString name = QStringLiteral(CW_BROWSER_MODULE_NAME);
    return {programFolder + QLatin1Char('/') + name, QDir::cleanPath(installed + QStringLiteral("/cw_velmo/") + name)};
}

void SetBrowserModuleFile(const QString& file)
{
    ModuleFile() = file;
}

WebBrowser::WebBrowser(QWidget* parent) : QWidget(parent) {}

WebBrowser::~WebBrowser() = default;

bool WebBrowser::Navigate(const QUrl& url)
{
    if (page_ == nullptr) {
        BrowserModule* module = LoadModule(error_);
        if (module == nullptr)
            return false;
        error_.clear();
        page_.reset(module->CreatePage(
            this, [this] { emit LoadStarted(); }, [this](bool ok) { emit LoadFinished(ok); }));
        page_->Widget()->setGeometry(rect());
        setFocusProxy(page_->Widget());
        page_->Widget()->show();
    }
    page_->Navigate(url);
    return true;
}

void WebBrowser::Refresh()
{
    if (page_ != nullptr)
        page_->Refresh();
}

void WebBrowser::Release()
{
    setFocusProxy(nullptr);
    page_.reset();
}

bool WebBrowser::HasPage() const
{
    return page_ != nullptr;
}

QString WebBrowser::Error() const
{
    return error_;
}

QUrl WebBrowser::RequestedUrl() const
{
    return page_ != nullptr ? page_->RequestedUrl() : QUrl();
}

void WebBrowser::ReadText(std::function<void(const QString&)> done)
{
    if (page_ != nullptr)
        page_->ReadText(std::move(done));
    else
        done(QString());
}

void WebBrowser::resizeEvent(QResizeEvent* event)
{
    if (page_ != nullptr)
        page_->Widget()->setGeometry(QRect(QPoint(), event->size()));
}
