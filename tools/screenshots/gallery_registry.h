#pragma once
// The screenshot gallery: each .cpp file of this folder registers the widgets and screens it
// wants pictured, e.g.
//
//   GALLERY_ENTRY("login_screen", [] { return new LoginScreen(...); });
//   GALLERY_ENTRY_SIZED("print_preview", 900, [] { ... });   // a fixed height in pixels
//
// The program makes every entry once per language ("ar", "en") and per width (400, 1440), after
// the language is set, and writes <name>_<lang>_<width>.png. The widget returned is owned by the
// program and deleted after its picture is taken.
#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

struct GalleryEntry {
    QString name;
    std::function<QWidget*()> make;
    int height = 0;  // 0: the widget's own height at the width (kept between 200 and 2400)
};

class GalleryRegistry {
public:
    static GalleryRegistry& instance() {
        static GalleryRegistry registry;
        return registry;
    }
    bool add(const QString& name, std::function<QWidget*()> make, int height = 0) {
        _entries.push_back({name, std::move(make), height});
        return true;
    }
    const std::vector<GalleryEntry>& entries() const { return _entries; }

private:
    std::vector<GalleryEntry> _entries;
};

#define NUVAREL_GALLERY_JOIN2(a, b) a##b
#define NUVAREL_GALLERY_JOIN(a, b) NUVAREL_GALLERY_JOIN2(a, b)
#define GALLERY_ENTRY(name, ...) \
    static const bool NUVAREL_GALLERY_JOIN(_galleryEntry, __COUNTER__) = GalleryRegistry::instance().add(name, __VA_ARGS__)
#define GALLERY_ENTRY_SIZED(name, height, ...)                                                           \
    static const bool NUVAREL_GALLERY_JOIN(_galleryEntry, __COUNTER__) = GalleryRegistry::instance().add( \
        name, __VA_ARGS__, height)
