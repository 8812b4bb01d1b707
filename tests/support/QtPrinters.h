// Readable failure messages for Qt's values: texts as texts, and the geometry values.
#pragma once

#include <QRect>
#include <QSize>
#include <QString>

#include <ostream>

inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QRect& rect, std::ostream* out)
{
    *out << "QRect(" << rect.x() << ", " << rect.y() << ", " << rect.width() << " x " << rect.height() << ")";
}

inline void PrintTo(const QSize& size, std::ostream* out) { *out << "QSize(" << size.width() << " x " << size.height() << ")"; }
