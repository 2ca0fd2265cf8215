#pragma once

#include "DmxTypes.h"

#include <QString>

#include <functional>

// One source layer of the merge, as the DMX engine sees it.
//
// An edited layer (the faders, the fixtures editor, the groups) changes when
// the screens edit it: while it plays, every tick keeps its outputs due. A
// computed layer (the generator, the live engine) is computed by the tick on
// a worker thread of its own whenever it is active, and marks its outputs
// due itself.
class DmxLayerSource
{
public:
    enum class Kind { Edited, Computed };

    virtual ~DmxLayerSource() = default;

    virtual Kind kind() const = 0;
    // Names the layer's worker ("Generator", "Live").
    virtual QString name() const = 0;
    // The layer as its owner last published it; read on any thread.
    virtual const PublishedLayer &publishedLayer() const = 0;
    // Edited: whether it plays; computed: whether this tick computes it.
    // Asked on the DMX thread, with the DMX mutex held.
    virtual bool active() = 0;
    // Computed layers only: one computation, on the layer's worker.
    virtual void compute() { }
};

// A layer source made of its owner's layer and calls, so that an owner
// needs to know nothing of the engine.
class DmxLayerFunctions : public DmxLayerSource
{
public:
    DmxLayerFunctions(Kind kind, QString name, const PublishedLayer *layer,
        std::function<bool()> active, std::function<void()> compute = {})
        : m_kind(kind)
        , m_name(std::move(name))
        , m_layer(layer)
        , m_active(std::move(active))
        , m_compute(std::move(compute))
    {
    }

    Kind kind() const override { return m_kind; }
    QString name() const override { return m_name; }
    const PublishedLayer &publishedLayer() const override { return *m_layer; }
    bool active() override { return m_active && m_active(); }
    void compute() override
    {
        if (m_compute)
            m_compute();
    }

private:
    Kind m_kind;
    QString m_name;
    const PublishedLayer *m_layer;
    std::function<bool()> m_active;
    std::function<void()> m_compute;
};
