#pragma once

#include "print/engine/ReportLayout.h"

#include <QHash>
#include <QVector>
#include <functional>

namespace ks {

class Dataset;
class TextMeasure;

// Where a report's records come from: asked for one record at a time.
class ReportSource {
public:
    virtual ~ReportSource() = default;
    virtual bool first() = 0; // false when there is no record
    virtual bool next() = 0;  // false when there is no further record
    virtual int fieldIndex(const QString&) const { return -1; }
    virtual QString text(int) const { return QString(); }
    // A source that composes its detail bands gets a copy of the detail's elements before each
    // record prints, and may set their texts and move them.
    virtual bool composesDetail() const { return false; }
    virtual void composeDetail(QVector<ReportElement>&, TextMeasure&) {}
};

// The records of a dataset, under its filter and in its order.
class DatasetReportSource : public ReportSource {
public:
    explicit DatasetReportSource(Dataset& dataset) : m_dataset(dataset) {}
    bool first() override;
    bool next() override;
    int fieldIndex(const QString& name) const override;
    QString text(int field) const override;
    // A field's text by name, for sources that compose their details.
    QString textOf(const QString& name) const;

protected:
    Dataset& m_dataset;

private:
    mutable QHash<QString, int> m_indexes;
};

// Records supplied by the program: `fetch` is asked for the first, then each next record, until it
// answers that there is no more data; `compose` fills the detail for the record it moved to.
class CallbackReportSource : public ReportSource {
public:
    using Fetch = std::function<bool(bool first)>;
    using Compose = std::function<void(QVector<ReportElement>&, TextMeasure&)>;
    CallbackReportSource(Fetch fetch, Compose compose)
        : m_fetch(std::move(fetch)), m_compose(std::move(compose)) {}
    bool first() override { return m_fetch(true); }
    bool next() override { return m_fetch(false); }
    bool composesDetail() const override { return true; }
    void composeDetail(QVector<ReportElement>& elements, TextMeasure& measure) override {
        m_compose(elements, measure);
    }

private:
    Fetch m_fetch;
    Compose m_compose;
};

} // namespace ks
