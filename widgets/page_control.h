// Pages with tabs, each with a handler for when it becomes visible.
#pragma once

#include <QTabWidget>
#include <functional>

namespace kestrom {

/// A page of a PageControl. OnShow runs each time the page becomes visible
/// (not when the window comes back from being minimised).
class TabSheet : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
    std::function<void()> OnShow;

protected:
    void showEvent(QShowEvent* event) override;
};

/// Tabbed pages, of which only the active one shows.
class PageControl : public QTabWidget {
    Q_OBJECT
public:
    using QTabWidget::QTabWidget;

    /// The page is named by its caption for screen readers too.
    void addSheet(TabSheet* sheet, const QString& caption)
    {
        sheet->setAccessibleName(caption);
        addTab(sheet, caption);
    }
    TabSheet* ActivePage() const { return qobject_cast<TabSheet*>(currentWidget()); }
    void setActivePage(TabSheet* sheet) { setCurrentWidget(sheet); }
};

} // namespace kestrom
