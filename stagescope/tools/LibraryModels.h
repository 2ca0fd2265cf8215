#pragma once

#include "Mesh.h"

#include <QList>
#include <QString>

// One model of our library and its place below the installation's
// "Stagescope/" folder, such as "elements/fixtures/par_can.obj".
struct LibraryModel
{
    QString path;
    Mesh mesh;
};

// Every model of the library: the fixture bodies (base, arm and head of each
// kind, drawn at 0.04 scale, the lens facing −y), the nine truss pieces and
// the decor objects.
QList<LibraryModel> libraryModels();
