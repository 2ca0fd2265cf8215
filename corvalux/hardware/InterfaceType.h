#pragma once

#include <QtGlobal>

// Type codes of the interfaces the driver keeps in its slots. They are a
// numbering of the driver's own, distinct from the model index that App
// derives from an interface's name. Codes 13, 15 and 16 belong to models only
// the external hardware library drives; this driver never assigns them.
namespace InterfaceType {

enum Code : qint32 {
    Free = 0,
    Solvan = 17, // USB, one universe
    Remote = 18, // USB, one universe
    Rack = 20, // USB, one universe
    Bramel = 21, // USB, two universes
    SolvanS = 22, // USB, one universe sent twice
    Rack1024 = 23, // USB, two universes, status request before each frame
    BramelW = 24, // USB, two universes
    BramelWifi = 51, // network, two universes in one datagram
};

// Every USB interface of the maker carries this vendor id.
inline constexpr int kVendorId = 0x7A31;

// The type of a USB interface by its product id; Free for a product the
// driver does not drive.
inline qint32 fromProductId(int productId)
{
    switch (productId) {
    case 0x1040:
        return Solvan;
    case 0x1041:
        return Remote;
    case 0x1042:
        return Rack;
    case 0x1043:
        return Bramel;
    case 0x1044:
        return SolvanS;
    case 0x1045:
        return Rack1024;
    case 0x1046:
    case 0x1047:
        return BramelW;
    default:
        return Free;
    }
}

inline bool isUsb(qint32 type)
{
    return type == Solvan || type == Remote || type == Rack || type == Bramel || type == SolvanS
        || type == Rack1024 || type == BramelW;
}

// Whether a slot of this type drives two consecutive universes.
inline bool hasTwoUniverses(qint32 type)
{
    return type == Bramel || type == Rack1024 || type == BramelW || type == BramelWifi;
}

} // namespace InterfaceType
