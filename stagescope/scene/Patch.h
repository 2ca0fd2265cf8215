#pragma once

#include <QString>

#include <memory>
#include <vector>

namespace stagescope {

// One patched fixture as the controller announces it. The id joins it to its
// light and to its stored placement.
class Patch
{
public:
    QString id() const { return m_id; }
    void setId(const QString &id) { m_id = id; }
    // DMX start address, from 1.
    int address() const { return m_address; }
    void setAddress(int address) { m_address = address; }
    // Universe, from 1.
    int universe() const { return m_universe; }
    void setUniverse(int universe) { m_universe = universe; }
    QString name() const { return m_name; }
    void setName(const QString &name) { m_name = name; }
    // The name of its profile: model and mode joined by "_".
    QString model() const { return m_model; }
    void setModel(const QString &model) { m_model = model; }

private:
    QString m_id;
    int m_address = 0;
    int m_universe = 0;
    QString m_name = QStringLiteral("???");
    QString m_model;
};

// The patch of one light show, kept by the scene controller.
using PatchList = std::vector<std::unique_ptr<Patch>>;

} // namespace stagescope
