#pragma once

#include <QByteArray>
#include <QImage>
#include <QObject>
#include <QString>

// A file chosen as a picture (a model's, the 2D plan's background, a board
// item's, a wall texture), or one a show already holds, judged by what it
// holds rather than by its name: a picture is a raster picture the toolkit
// reads or an SVG drawing. Anything else (a sound, an empty file, text named
// "x.png") is none, and the screens refuse it without changing anything.
//
// Judging stays within bounds whatever the file claims: a file beyond
// kMaxFileBytes, an SVG drawing beyond kMaxDrawingBytes (a compressed one
// measured while it unpacks), and a picture whose pixels would pass the
// toolkit's allocation limit (QImageReader::allocationLimit) are too large;
// an SVG drawing that names another file (an image, a use, a stylesheet or
// an entity outside the document; a "data:" URL and a "#id" are inside) is
// refused, because drawing it would open that file. Judging opens no file
// but the one it judges, and reads no more of it than it needs.
//
// A compressed drawing is judged as the toolkit's SVG reader unpacks it:
// every gzip member, one after the other, counted together against the
// bound. Bytes that reader would not unpack as a whole drawing (anything
// after a member that is not a member, a member cut short, a member after
// which the reader stops looking for more) refuse the drawing, so that what
// a screen draws is always what was judged.
struct PictureFile
{
    Q_GADGET

public:
    enum Format { None, Png, Jpeg, Svg, OtherRaster };
    // What became of a picture from outside. The judgement answers the
    // first four; a screen's handler that stores the picture answers
    // NotStored when nothing was stored although the picture was not
    // refused (no show or model to store it in, a write that failed), and
    // NothingToTake when what it was pointed at holds nothing it takes (a
    // picture with no model file beside it), which a screen need not tell.
    // The markup reads it as PictureFile.Accepted, PictureFile.TooLarge, ...
    // (import Pictures), registered by each program with its own types.
    enum Verdict { Accepted, NotAPicture, TooLarge, NamesOtherFile, NotStored, NothingToTake };
    Q_ENUM(Verdict)

    // Any picture file, raster or SVG, plain or compressed.
    static constexpr qint64 kMaxFileBytes = 32 * 1024 * 1024;
    // An SVG drawing's text: the file of a plain one, what a compressed
    // one unpacks to.
    static constexpr qint64 kMaxDrawingBytes = 4 * 1024 * 1024;

    Format format = None;
    Verdict verdict = NotAPicture;
    // The file's bytes, to copy a picture unchanged.
    QByteArray data;
    // The decoded raster picture; null for an SVG drawing and for none.
    QImage image;
    // An SVG drawing's text, unpacked; empty for anything else.
    QByteArray drawing;

    // Reads and judges the file at a local path, a raster picture decoded
    // (a picture chosen for a screen goes through here: what the screen
    // keeps must draw); a file that cannot be read is none.
    static PictureFile read(const QString &path);
    // Judges a picture's bytes held in memory, as read() judges a file.
    static PictureFile fromData(const QByteArray &bytes);

    // The verdict on a file a screen is about to draw. A raster picture is
    // decoded and let go, as the drawing will decode it: one whose header is
    // whole and whose pixels are broken is none, drawn as missing instead of
    // blank. Kept per path, size and modification time, so that screens
    // drawing many pictures judge (and decode) each file once.
    static Verdict judge(const QString &path);
    // The file URL a screen's image may be given: empty when the file is
    // missing or refused, so it is drawn as missing.
    static QString drawableUrl(const QString &path);

    // The picture as an image: the raster picture, or the drawing rendered
    // at its own size. Null for none.
    QImage toImage() const;
    // The picture of bytes held in memory (an icon), within the same bounds;
    // null when they are none or refused.
    static QImage decode(const QByteArray &bytes);

    // The suffix, without its dot, that names the format as the show keeps
    // it: "png", "jpg" or "svg" (another raster picture is kept as PNG).
    // The chosen file's own suffix is kept, letter case included, when it
    // names the same format.
    QString storedSuffix(const QString &chosenPath) const;

    // Write in one step (SafeFile::save), so that the file there stays whole
    // when writing fails: the picture's bytes unchanged, or an image in the
    // named format.
    bool writeUnchanged(const QString &path) const;
    static bool writeImage(const QString &path, const QImage &image, const char *format);
};
