#include "FileManager.h"

namespace stagescope {

// Every wheel, first or second of its model, counts its images from 0 and
// widens the atlas alike: the atlas has one column per image of its widest
// wheel, whatever kind of channel opened it.

int FileManager::openGoboWheel()
{
    auto wheel = std::make_unique<GoboWheel>();
    wheel->number = wheelCount;
    goboWheels.push_back(std::move(wheel));
    ++wheelCount;
    goboCount = 0;
    return wheelCount - 1;
}

int FileManager::addGobo(const QString &name)
{
    if (goboWheels.empty())
        return -1;
    goboWheels.back()->names.append(name);
    ++goboCount;
    if (nbGobosMax < goboCount)
        nbGobosMax = goboCount;
    return goboCount - 1;
}

QStringList FileManager::goboNames(int wheel) const
{
    if (wheel < 0 || wheel >= int(goboWheels.size()))
        return QStringList();
    return goboWheels[size_t(wheel)]->names;
}

} // namespace stagescope
