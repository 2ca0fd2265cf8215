#pragma once

#include <QImage>
#include <QList>
#include <QString>

// One picture of our library and its place, relative to the folder it is
// written into.
struct LibraryImage
{
    QString path;
    QImage image;
};

// Gobo images (128 x 128, white light on black), tileable wall textures and
// the decor textures, below the installation's "Stagescope/" folder.
QList<LibraryImage> libraryImages();

// The truss creator's pictures of shapes and truss types, below "GFX/".
QList<LibraryImage> trussPictures();
