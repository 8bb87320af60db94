#pragma once
// Chart templates ("PopUpGraph.tee" and the files of "Save Settings" / "Load Settings"): the whole
// chart (titles, axes, colours, every series with its points) as JSON of our own. Only data is read
// back: every field is checked for its type and range, sizes are limited, and a file that fails any
// check changes nothing.
#include <QByteArray>
#include <QString>
#include <optional>

#include "graphs/chart_model.h"

namespace tarvik {

// The limits a template must keep.
constexpr qint64 kMaxTemplateBytes = 32 * 1024 * 1024;
constexpr qsizetype kMaxTemplateSeries = 1000;
constexpr qsizetype kMaxTemplatePoints = 200000;  // per series
constexpr qsizetype kMaxTemplateText = 4096;      // characters of any text

QByteArray ChartTemplateText(const ChartModel& chart);
// The chart the text holds, or the reason it is refused.
std::optional<ChartModel> ReadChartTemplate(const QByteArray& text, QString* error);

// The file name with ".tee" added when it has no extension.
QString WithTemplateExtension(const QString& fileName);

// Writes the template (replacing the file as a whole); the error text, or nothing when written.
std::optional<QString> SaveChartTemplate(const ChartModel& chart, const QString& fileName);
// Reads a template into the chart; the error text, or nothing when the chart was replaced.
std::optional<QString> LoadChartTemplate(const QString& fileName, ChartModel& chart);

}  // namespace tarvik
