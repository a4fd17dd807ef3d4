/*
 * Draws the program's pictures in code at the size and pixel ratio asked for, and loads names it
 * does not draw from the built-in resources. picture chooses the drawing function by name;
 * designSize gives the natural size and, by being empty, also says that a name is not drawn here.
 * Each drawing function starts from canvas, which lets all later coordinates be logical pixels,
 * and shares drawQuill, drawWordmark and uiFont. Texts come from the current language, except on
 * the click pictures, whose name ends in a language letter.
 */
#include "ShellPictures.h"

#include "frmAboutBox.h"
#include "modResourceString.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// Stays outside the namespace because Q_INIT_RESOURCE cannot be used inside one.
static void initPictures() {
    Q_INIT_RESOURCE(pictures);
}

namespace ShellPictures {
namespace {

const QColor kNavy(0x17, 0x36, 0x63);
const QColor kBlue(0x2f, 0x6d, 0xb5);
const QColor kSky(0xe9, 0xf0, 0xf9);
const QColor kInk(0x1b, 0x2a, 0x41);

QFont uiFont(qreal pixelSize, bool bold) {
    QFont font(QStringLiteral("DejaVu Sans"));
    // Lets Qt choose another sans serif face where the named one is not installed.
    font.setStyleHint(QFont::SansSerif);
    // Sized in pixels, not points, so the text keeps its proportion to the drawing whatever the
    // screen's resolution. Qt accepts only sizes above 0, hence the lower limit of 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setBold(bold);
    return font;
}

// The text of a German number in another language than the current one.
QString textIn(const QString& letter, int16_t number) {
    const int16_t saved = modResourceString::GetLanguage();
    int16_t language = modResourceString::LanguageGerman;
    if (letter == QLatin1String("F"))
        language = modResourceString::LanguageFrench;
    else if (letter == QLatin1String("I"))
        language = modResourceString::LanguageItalian;
    else if (letter == QLatin1String("E"))
        language = modResourceString::LanguageEnglish;
    modResourceString::SetLanguage(language);
    const QString text = modResourceString::GetResText(number);
    modResourceString::SetLanguage(saved);
    return text;
}

// A quill lying from its nib (bottom left) up to the right; everything stays inside `box`.
void drawQuill(QPainter& p, const QRectF& box, const QColor& vane, const QColor& edge) {
    p.save();
    // The quill is drawn along the x axis with its nib at the origin, then turned onto the box's
    // diagonal. The nib sits 4 % in from the corner and the length is 92 % of the diagonal, which
    // leaves about 4 % at the tip. A box of 140 x 136 has a diagonal of about 195 and gives a
    // quill of about 180.
    const qreal length = std::hypot(box.width(), box.height()) * 0.92;
    p.translate(box.left() + box.width() * 0.04, box.bottom() - box.height() * 0.04);
    // Negative because positive angles turn clockwise in Qt, where y grows downwards; the quill
    // has to rise to the right.
    p.rotate(-qRadiansToDegrees(std::atan2(box.height(), box.width())));
    // Scale for the vane's width; the curves' control points are multiples of it, so the shape
    // stays the same at every size.
    const qreal w = length * 0.13;
    QPainterPath feather;
    feather.moveTo(length * 0.2, 0);
    feather.cubicTo(length * 0.45, -w * 1.3, length * 0.85, -w * 1.1, length, -w * 0.1);
    feather.cubicTo(length * 0.8, w * 0.25, length * 0.45, w * 0.75, length * 0.2, 0);
    // Runs across the vane in the turned coordinates, so the light side follows the quill's upper
    // edge.
    QLinearGradient shade(0, -w, 0, w);
    shade.setColorAt(0, vane.lighter(108));
    shade.setColorAt(1, vane.darker(112));
    p.setPen(QPen(edge, qMax(0.8, length * 0.006)));
    p.setBrush(shade);
    p.drawPath(feather);
    // Barbs: short curved lines from the shaft towards the upper edge, kept inside the vane.
    p.save();
    // The clip belongs to the inner save and ends with its restore. The shaft starts at 6 % of the
    // length, before the vane begins at 20 %, and would be cut off if the clip still applied.
    p.setClipPath(feather);
    p.setPen(QPen(edge, qMax(0.6, length * 0.004)));
    for (int i = 1; i < 8; ++i) {
        // Seven barbs, starting at 36.5 % of the length and ending at 87.5 %, which keeps them
        // between the vane's two ends.
        const qreal x = length * (0.28 + i * 0.085);
        QPainterPath barb;
        barb.moveTo(x, 0);
        barb.quadTo(x + length * 0.04, -w * 0.35, x + length * 0.07, -w * 0.55);
        p.drawPath(barb);
    }
    p.restore();
    // Shaft and nib.
    p.setPen(QPen(edge.darker(130), qMax(1.0, length * 0.012), Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(length * 0.06, 0), QPointF(length * 0.93, -w * 0.12));
    QPainterPath nib;
    nib.moveTo(0, 0);
    nib.lineTo(length * 0.08, -length * 0.018);
    nib.lineTo(length * 0.08, length * 0.018);
    nib.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    p.drawPath(nib);
    p.restore();
}

QPixmap canvas(const QSize& size, qreal dpr) {
    // Rounded up so that no part of the logical area is lost: 23 x 21 at a ratio of 1.5 needs 34.5
    // x 31.5 and gets 35 x 32 pixels.
    QPixmap pixmap(QSize(qCeil(size.width() * dpr), qCeil(size.height() * dpr)));
    // Must be set before a painter is opened on the pixmap; from then on drawing uses logical
    // coordinates.
    pixmap.setDevicePixelRatio(dpr);
    // A new pixmap has undefined content, and the rounded corners and small symbols leave parts of
    // it unpainted.
    pixmap.fill(Qt::transparent);
    return pixmap;
}

void drawWordmark(QPainter& p, const QPointF& baseline, qreal size, const QColor& colour) {
    p.setFont(uiFont(size, true));
    QFont font = p.font();
    // Widens the spacing to 108 % of normal, so the word is longer than the plain font would make
    // it.
    font.setLetterSpacing(QFont::PercentageSpacing, 108);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(baseline, QStringLiteral("QUILLORA"));
}

QPixmap splash(const QSize& size, qreal dpr) {
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Positions are fractions of the size, so the picture scales with it. At 500 x 300 the name
    // starts at (35, 99) in 45 px type and the quill's box covers 360 to 480 across and 90 to 240
    // down.
    const qreal w = size.width();
    const qreal h = size.height();
    QLinearGradient sky(0, 0, w, h);
    sky.setColorAt(0, kNavy);
    sky.setColorAt(1, kBlue);
    p.fillRect(QRectF(0, 0, w, h), sky);
    // A soft light behind the quill.
    QRadialGradient glow(QPointF(w * 0.76, h * 0.42), h * 0.55);
    glow.setColorAt(0, QColor(255, 255, 255, 60));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(QRectF(0, 0, w, h), glow);
    // The quill below and right of the texts, which end left of 72 % of the width.
    drawQuill(p, QRectF(w * 0.72, h * 0.3, w * 0.24, h * 0.5), QColor(250, 251, 253),
              QColor(190, 204, 224));
    drawWordmark(p, QPointF(w * 0.07, h * 0.33), h * 0.15, Qt::white);
    p.setFont(uiFont(h * 0.05, false));
    p.setPen(QColor(214, 226, 244));
    p.drawText(QRectF(w * 0.075, h * 0.4, w * 0.62, h * 0.08), Qt::AlignLeft | Qt::AlignVCenter,
               modResourceString::GetResText(20203));
    p.setFont(uiFont(h * 0.05, true));
    p.setPen(Qt::white);
    p.drawText(QPointF(w * 0.075, h * 0.6), frmAboutBox::VersionText());
    // The band under the legal notice, so the notice reads on any screen.
    p.fillRect(QRectF(0, h - 27, w, 27), QColor(240, 244, 250));
    p.fillRect(QRectF(0, h - 28, w, 1), QColor(255, 255, 255, 90));
    return pixmap;
}

QPixmap background(const QSize& size, qreal dpr) {
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0xf4, 0xf7, 0xfc));
    sky.setColorAt(1, QColor(0xc9, 0xd9, 0xee));
    p.fillRect(QRectF(0, 0, w, h), sky);
    // The name and the quill on the left; the click pictures sit on the right from 351 px.
    drawWordmark(p, QPointF(28, 58), 30, kNavy);
    p.fillRect(QRectF(30, 70, 150, 3), kBlue);
    // The box starts at 110 or lower, clear of the name and its line. At the design height of 404
    // it runs from 174 to 374; at 300 it starts at 110 and shrinks to 170, ending at 280. A height
    // above 130 is needed for any quill at all.
    drawQuill(p, QRectF(40, qMax(110.0, h - 230), 230, qMin(200.0, h - 130)), Qt::white,
              QColor(150, 172, 205));
    return pixmap;
}

QPixmap about(const QSize& size, qreal dpr) {
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Only the fills follow the size. The name, the band's height and the quill have fixed places
    // that match the labels laid over the 592 x 360 picture, so moving a label means checking them
    // here.
    const qreal w = size.width();
    const qreal h = size.height();
    QLinearGradient sky(0, 0, 0, h);
    sky.setColorAt(0, QColor(0xfb, 0xfc, 0xfe));
    sky.setColorAt(1, QColor(0xdc, 0xe6, 0xf4));
    p.fillRect(QRectF(0, 0, w, h), sky);
    // Header band with the name; the version labels start below it at 76 px.
    QLinearGradient band(0, 0, w, 0);
    band.setColorAt(0, kNavy);
    band.setColorAt(1, kBlue);
    p.fillRect(QRectF(0, 0, w, 64), band);
    drawWordmark(p, QPointF(48, 44), 28, Qt::white);
    p.fillRect(QRectF(0, 64, w, 2), QColor(0x9f, 0xbd, 0xe3));
    // The quill in the free space right of the credits, between the version comment (ends at
    // 125 px) and the link (starts at 292 px).
    drawQuill(p, QRectF(430, 140, 140, 136), Qt::white, QColor(150, 172, 205));
    return pixmap;
}

QPixmap clickPicture(const QString& window, const QString& letter, const QSize& size, qreal dpr) {
    QColor top;
    QColor bottom;
    // Serves twice: as the number of the text and, further down, as the key that selects the
    // symbol. A changed number must be changed in both places.
    int16_t word = 0;
    if (window == QLatin1String("EditPayments")) {
        top = QColor(0x3c, 0x7d, 0xc8);
        bottom = QColor(0x22, 0x58, 0x9c);
        word = 1410;
    } else if (window == QLatin1String("PreparePayments")) {
        top = QColor(0x3f, 0x9a, 0x6c);
        bottom = QColor(0x27, 0x73, 0x4e);
        word = 1416;
    } else {
        top = QColor(0xd9, 0x85, 0x3b);
        bottom = QColor(0xad, 0x5e, 0x20);
        word = 1421;
    }
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // Set in by half a pixel, so the one pixel wide border lies inside the picture and is not cut
    // at its edges.
    const QRectF face(0.5, 0.5, size.width() - 1.0, size.height() - 1.0);
    QLinearGradient fill(0, 0, 0, size.height());
    fill.setColorAt(0, top);
    fill.setColorAt(1, bottom);
    p.setPen(QPen(bottom.darker(125), 1));
    p.setBrush(fill);
    p.drawRoundedRect(face, 8, 8);
    // The symbol in a white disc on the left.
    const qreal d = size.height() - 12;
    const QRectF disc(7, 6, d, d);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 235));
    p.drawEllipse(disc);
    const QPointF c = disc.center();
    // One tenth of the disc, the unit for all three symbols. They reach at most 3.4 units sideways
    // from the centre, well inside the radius of 5.
    const qreal u = d / 10;
    p.setPen(QPen(bottom, qMax(1.2, u * 0.9), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    if (word == 1410) {
        // A payment slip with its lines.
        p.drawRoundedRect(QRectF(c.x() - 3.4 * u, c.y() - 2.4 * u, 6.8 * u, 4.8 * u), u, u);
        p.drawLine(QPointF(c.x() - 2 * u, c.y() - 0.7 * u),
                   QPointF(c.x() + 2 * u, c.y() - 0.7 * u));
        p.drawLine(QPointF(c.x() - 2 * u, c.y() + 0.9 * u),
                   QPointF(c.x() + 0.6 * u, c.y() + 0.9 * u));
    } else if (word == 1416) {
        // A signature line.
        QPainterPath swash;
        swash.moveTo(c.x() - 3.2 * u, c.y() + 0.8 * u);
        swash.cubicTo(c.x() - 2 * u, c.y() - 3 * u, c.x() - 0.6 * u, c.y() + 3 * u, c.x() + 0.6 * u,
                      c.y() - 0.4 * u);
        swash.cubicTo(c.x() + 1.4 * u, c.y() - 2 * u, c.x() + 2 * u, c.y() + 1.6 * u,
                      c.x() + 3.2 * u, c.y() + 0.2 * u);
        p.drawPath(swash);
        p.drawLine(QPointF(c.x() - 3.2 * u, c.y() + 2.6 * u),
                   QPointF(c.x() + 3.2 * u, c.y() + 2.6 * u));
    } else {
        // An envelope.
        const QRectF env(c.x() - 3.4 * u, c.y() - 2.3 * u, 6.8 * u, 4.6 * u);
        p.drawRect(env);
        // The flap goes from corner to corner through a point a little below the centre; the
        // polyline stays open because the rectangle already draws the top edge.
        p.drawPolyline(QPolygonF{env.topLeft(), QPointF(c.x(), c.y() + 0.4 * u), env.topRight()});
    }
    // The word in a proportional bold face, made smaller until it fits.
    const QString text = textIn(letter, word);
    // Starts 8 px after the disc and ends 8 px before the right edge: at a width of 200 from 48 to
    // 192, so 144 px are free for the word.
    const QRectF room(disc.right() + 8, 0, size.width() - disc.right() - 16, size.height());
    qreal pixels = size.height() * 0.4;
    QFont font = uiFont(pixels, true);
    // Starts at 18 px for a height of 45 and goes down in half steps that are rounded for the
    // font, so 17.5 measures size 18 again and 17 is the first real change. The search ends at 8
    // px, even if the word is still too wide.
    while (pixels > 8 && QFontMetricsF(font).horizontalAdvance(text) > room.width()) {
        pixels -= 0.5;
        font.setPixelSize(qRound(pixels));
    }
    p.setFont(font);
    p.setPen(QColor(0, 0, 0, 70));
    // The dark copy one pixel lower acts as a shadow and must be drawn before the white text that
    // covers it.
    p.drawText(room.translated(0, 1), Qt::AlignVCenter | Qt::AlignLeft, text);
    p.setPen(Qt::white);
    p.drawText(room, Qt::AlignVCenter | Qt::AlignLeft, text);
    return pixmap;
}

// The navigation bar's small pictures (23 x 21): a payment sheet, with a quill for the
// signature or an arrow for the orders and the language letter in a corner; the house of the
// main window; the question marks of help and hints.
QPixmap toolPicture(const QString& name, const QSize& size, qreal dpr) {
    QPixmap pixmap = canvas(size, dpr);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const qreal w = size.width();
    const qreal h = size.height();
    // Shared by help and hints, which differ only in the disc's colour. The disc is always 18 px
    // wide and centred, leaving 1.5 px above and below at a height of 21.
    const auto questionMark = [&](const QColor& disc) {
        p.setPen(Qt::NoPen);
        p.setBrush(disc);
        p.drawEllipse(QRectF(w / 2 - 9, h / 2 - 9, 18, 18));
        p.setPen(Qt::white);
        p.setFont(uiFont(14, true));
        p.drawText(QRectF(0, 0, w, h), Qt::AlignCenter, QStringLiteral("?"));
    };
    // The names without a language letter are handled first and return; below, the last character
    // is cut off as the letter, which would turn "ToolbarHelp" into "ToolbarHel" and "p".
    if (name == QLatin1String("ToolbarHelp")) {
        questionMark(kBlue);
        return pixmap;
    }
    if (name == QLatin1String("Hint")) {
        questionMark(QColor(0xe3, 0x9b, 0x16));
        return pixmap;
    }
    if (name == QLatin1String("ToolbarMain")) {
        QPainterPath house;
        // The roof's tip is in the middle and the walls stand 2 px inside the eaves: at 23 x 21
        // the eaves reach from 3.5 to 19.5 and the walls from 5.5 to 17.5.
        house.moveTo(w / 2, 2.5);
        house.lineTo(w - 3.5, 10);
        house.lineTo(w - 5.5, 10);
        house.lineTo(w - 5.5, h - 2.5);
        house.lineTo(5.5, h - 2.5);
        house.lineTo(5.5, 10);
        house.lineTo(3.5, 10);
        house.closeSubpath();
        p.setPen(QPen(kNavy, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(0xdd, 0xe8, 0xf6));
        p.drawPath(house);
        p.setPen(Qt::NoPen);
        p.setBrush(kNavy);
        p.drawRect(QRectF(w / 2 - 2, h - 8.5, 4, 6));
        return pixmap;
    }
    // "SendOrdersF" is split into the kind "SendOrders" and the letter "F".
    const QString letter = name.right(1);
    const QString kind = name.chopped(1);
    // The sheet, its lines, the quill and the arrow have fixed coordinates made for 23 x 21; only
    // the letter's corner follows the size.
    const QRectF sheet(3.5, 1.5, 12, 18);
    p.setPen(QPen(kNavy, 1));
    p.setBrush(Qt::white);
    p.drawRect(sheet);
    p.setPen(QPen(QColor(0x8a, 0xa4, 0xc8), 1));
    for (qreal y : {5.5, 8.5, 11.5, 14.5})
        p.drawLine(QPointF(6, y), QPointF(13, y));
    // The picture for editing payments matches neither case and stays a plain sheet with its
    // letter.
    if (kind == QLatin1String("PreparePayments")) {
        drawQuill(p, QRectF(7, 3, 10, 14), QColor(0xf4, 0xf4, 0xf4), kInk);
    } else if (kind == QLatin1String("SendOrders")) {
        QPainterPath arrow;
        arrow.moveTo(11, 8.5);
        arrow.lineTo(16, 8.5);
        arrow.lineTo(16, 5.5);
        arrow.lineTo(21.5, 10.5);
        arrow.lineTo(16, 15.5);
        arrow.lineTo(16, 12.5);
        arrow.lineTo(11, 12.5);
        arrow.closeSubpath();
        p.setPen(QPen(QColor(0x1e, 0x6e, 0x3c), 1));
        p.setBrush(QColor(0x3c, 0xa0, 0x5f));
        p.drawPath(arrow);
    }
    // Drawn last, because the arrow reaches into the letter's corner and would otherwise cover
    // part of it.
    p.setFont(uiFont(8, true));
    p.setPen(QColor(0xc0, 0x1e, 0x1e));
    p.drawText(QRectF(w - 8, h - 10, 8, 10), Qt::AlignCenter, letter);
    return pixmap;
}

bool isToolPicture(const QString& name) {
    if (name == QLatin1String("ToolbarMain") || name == QLatin1String("ToolbarHelp") ||
        name == QLatin1String("Hint"))
        return true;
    const QString kind = name.chopped(1);
    // The letter has to be one of the four languages: "SendOrdersX" is no tool picture and is
    // looked up in the resources instead.
    return name.size() > 1 && QStringLiteral("DEFI").contains(name.back()) &&
           (kind == QLatin1String("EditPayments") || kind == QLatin1String("PreparePayments") ||
            kind == QLatin1String("SendOrders"));
}

// A ratio of 0 or below means the application's own; without an application object it is 1.
qreal effectiveRatio(qreal dpr) {
    if (dpr > 0)
        return dpr;
    return qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
}

} // namespace

void ensureLoaded() {
    // The initialiser of a local static runs once, at the first call, even when several threads
    // arrive together; later calls cost next to nothing.
    static const bool loaded = [] {
        initPictures();
        return true;
    }();
    (void)loaded;
}

QSize designSize(const QString& name) {
    if (name == QLatin1String("QuillyP01"))
        return QSize(500, 300);
    if (name == QLatin1String("QuillyP02"))
        return QSize(592, 404);
    if (name == QLatin1String("QuillyP03"))
        return QSize(592, 360);
    // Accepts anything after "Click", so a size here does not yet mean the picture is drawn;
    // picture still compares the window's name.
    if (name.startsWith(QLatin1String("Click")) && name.size() > 6)
        return QSize(200, 45);
    if (isToolPicture(name))
        return QSize(23, 21);
    // The default size counts as empty, which sends picture to the resources.
    return QSize();
}

QPixmap picture(const QString& name, qreal devicePixelRatio) {
    return picture(name, designSize(name), devicePixelRatio);
}

QPixmap picture(const QString& name, const QSize& logicalSize, qreal devicePixelRatio) {
    const qreal dpr = effectiveRatio(devicePixelRatio);
    // Either size being empty skips the drawing, so a known name asked for with an empty size also
    // ends in the resource lookup.
    if (!designSize(name).isEmpty() && !logicalSize.isEmpty()) {
        if (name == QLatin1String("QuillyP01"))
            return splash(logicalSize, dpr);
        if (name == QLatin1String("QuillyP02"))
            return background(logicalSize, dpr);
        if (name == QLatin1String("QuillyP03"))
            return about(logicalSize, dpr);
        if (isToolPicture(name))
            return toolPicture(name, logicalSize, dpr);
        const QString letter = name.right(1);
        // Cuts "Click" from the front and the letter from the end: "ClickSendOrdersF" has 16
        // characters, and the ten from position 5 are "SendOrders". The letter is not checked
        // here; textIn treats an unknown one as German.
        const QString window = name.mid(5, name.size() - 6);
        if (window == QLatin1String("EditPayments") || window == QLatin1String("PreparePayments") ||
            window == QLatin1String("SendOrders"))
            return clickPicture(window, letter, logicalSize, dpr);
    }
    ensureLoaded();
    // Loaded as stored: neither the requested size nor the ratio is applied, and a name without a
    // resource gives a null pixmap, which callers can test with isNull.
    return QPixmap(QStringLiteral(":/pictures/") + name);
}

} // namespace ShellPictures
