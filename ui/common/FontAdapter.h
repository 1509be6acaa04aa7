#pragma once

#include <QColor>
#include <QFont>
#include <QGuiApplication>
#include <QPalette>
#include <QString>

#include "text/strings/FontDescription.h"

class QWidget;

// Fonts and colours of the settings as Qt knows them.
class TFontAdapter {
public:
    // The application font changed by what the description names.
    static QFont ToQFont(const TFontDescription& font);
    static TFontDescription FromQFont(const QFont& font, TColor color = Colors::clWindowText,
                                      int charset = TFontDescription::DEFAULT_CHARSET);
    // System colours come from the palette's matching role; clNone is transparent and clDefault
    // the palette's text colour.
    static QColor ToQColor(TColor color, const QPalette& palette = QGuiApplication::palette());
    static TColor FromQColor(const QColor& color);
    // The name of the character set's script when an installed font covers it, else its
    // identifier ("SHIFTJIS_CHARSET"...); empty when unknown.
    static QString GetCharsetText(quint8 charSet);
    // Sets the widget's font and text colour.
    static void ApplyFont(QWidget& widget, const TFontDescription& font);
};
