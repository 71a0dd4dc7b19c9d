#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

class QTabWidget;
class QWidget;

// The pages of a tab widget, each built the first time it is viewed rather than with the
// window: the tab bar shows every caption from the start, and a page that is never opened costs
// nothing. A lazy page is an empty holder until then; its builder makes the real page as a child
// of the holder, which lays it out to the holder's size. Code that needs a page before it was
// viewed asks page(), which builds it there and then.
class LazyPages : public QObject
{
    Q_OBJECT
public:
    // Makes the page inside holder and returns it.
    using Builder = std::function<QWidget*(QWidget* holder)>;

    explicit LazyPages(QTabWidget* tabs);

    // A page built already (the one shown first); returns its tab index.
    int addBuilt(QWidget* page, const QString& caption);
    // A page built on its first view or first page() call; returns its tab index.
    int addLazy(const QString& caption, Builder builder);

    // Builds nothing more: the window is going away, and a tab widget being torn down changes
    // its current page as it loses its pages.
    void stopBuilding() { m_stopped = true; }

    // The page of tab index, built now when it was not; null for an index out of range.
    QWidget* page(int index);
    bool isBuilt(int index) const;
    // The tab index that shows page (built or holder), or -1.
    int indexOf(const QWidget* page) const;

signals:
    // A page has just been built (not for pages added built).
    void built(int index, QWidget* page);

private:
    struct Entry
    {
        QWidget* holder = nullptr;
        QWidget* page = nullptr;
        Builder builder;
    };

    QTabWidget* m_tabs;
    std::vector<Entry> m_entries;
    bool m_stopped = false;
};
