#include "ui/lazypages.h"

#include <QTabWidget>
#include <QVBoxLayout>
#include <utility>

LazyPages::LazyPages(QTabWidget* tabs) : QObject(tabs), m_tabs(tabs)
{
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index >= 0)
            page(index);
    });
}

int LazyPages::addBuilt(QWidget* page, const QString& caption)
{
    const int index = m_tabs->addTab(page, caption);
    m_entries.resize(size_t(m_tabs->count()));
    m_entries[size_t(index)] = {page, page, {}};
    return index;
}

int LazyPages::addLazy(const QString& caption, Builder builder)
{
    auto* holder = new QWidget(m_tabs);
    auto* layout = new QVBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    const int index = m_tabs->addTab(holder, caption);
    m_entries.resize(size_t(m_tabs->count()));
    m_entries[size_t(index)] = {holder, nullptr, std::move(builder)};
    return index;
}

QWidget* LazyPages::page(int index)
{
    if (index < 0 || index >= int(m_entries.size()))
        return nullptr;
    Entry& entry = m_entries[size_t(index)];
    if (!entry.page && entry.builder && !m_stopped) {
        // Taken out first: a builder that asks for its own page must not build it twice.
        const Builder builder = std::exchange(entry.builder, {});
        QWidget* holder = entry.holder;
        QWidget* page = builder(holder);
        m_entries[size_t(index)].page = page;
        holder->layout()->addWidget(page);
        // A child added to a holder already on screen stays hidden unless shown; in a holder
        // not on screen it shows with the holder.
        if (holder->isVisible())
            page->show();
        emit built(index, page);
    }
    return m_entries[size_t(index)].page;
}

bool LazyPages::isBuilt(int index) const
{
    return index >= 0 && index < int(m_entries.size()) && m_entries[size_t(index)].page;
}

int LazyPages::indexOf(const QWidget* page) const
{
    for (size_t i = 0; i < m_entries.size(); ++i)
        if (page && (m_entries[i].holder == page || m_entries[i].page == page))
            return int(i);
    return -1;
}
