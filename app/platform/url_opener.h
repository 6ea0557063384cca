#pragma once
// Opens links in the system's default handler (the browser). Only https links are opened: a link
// that came from a server must never make the client open a local file or start a program.
// Tests replace the handler to see what would have been opened.
#include <QUrl>
#include <functional>

class UrlOpener {
public:
    using Handler = std::function<bool(const QUrl&)>;

    // True for an absolute https URL with a host.
    static bool canOpen(const QUrl& url);
    // Opens an https link; false (and nothing happens) for any other link or when the system fails.
    static bool open(const QUrl& url);
    // Replaces the system opener (tests); an empty handler restores it.
    static void setHandler(Handler handler);
};
