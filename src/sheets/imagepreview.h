// Tavlo — draws the day's groupings of a competition.
// SPDX-License-Identifier: MIT
#pragma once

#include "previewsink.h"

#include <QImage>
#include <QList>

#include <functional>
#include <optional>

// A preview that paints every page into an image instead of opening a window: for tests, benchmarks
// and anything else that must not block.
class ImagePreview : public PreviewSink
{
public:
    // Pages are painted at dpi dots per inch.
    explicit ImagePreview(double dpi = 96);

    void Show(const Sheet& sheet, const QString& documentName) override;

    // When set, each page goes to the handler and is not kept.
    void setPageHandler(std::function<void(const QImage&)> handler) { m_handler = std::move(handler); }
    // The pages of the last preview, when no handler took them.
    const QList<QImage>& pages() const { return m_pages; }
    // The sheet as the last preview showed it.
    const std::optional<Sheet>& sheet() const { return m_sheet; }
    const QString& documentName() const { return m_documentName; }
    // How many previews were shown.
    int shown() const { return m_shown; }

private:
    double m_dpi;
    std::function<void(const QImage&)> m_handler;
    QList<QImage> m_pages;
    std::optional<Sheet> m_sheet;
    QString m_documentName;
    int m_shown = 0;
};
