#pragma once

// A computed source layer whose computation is a job of the test's own, put
// in place of a layer's source (with the DMX stream held) to watch how the
// tick runs its workers. Its own layer stays empty.

#include "DmxLayerSource.h"

#include <functional>

class JobLayer : public DmxLayerSource
{
public:
    JobLayer(QString name, std::function<void()> job)
        : m_name(std::move(name))
        , m_job(std::move(job))
    {
    }

    Kind kind() const override { return Kind::Computed; }
    QString name() const override { return m_name; }
    const PublishedLayer &publishedLayer() const override { return m_layer; }
    bool active() override { return true; }
    void compute() override { m_job(); }

private:
    QString m_name;
    std::function<void()> m_job;
    PublishedLayer m_layer;
};
