#pragma once

// The joystick's history as the window's History page lists it, newest
// first: when each write was made, by which program, and what it changed,
// in the words `qorvanectl history` uses. An entry whose file does not read
// is listed as unreadable, with why, and left where it is.

#include "HistoryListing.h"
#include "HistoryStore.h"

#include <QAbstractTableModel>

#include <cstdint>
#include <optional>
#include <vector>

class HistoryModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { TimeColumn, ProgramColumn, ChangesColumn, ColumnCount };

    explicit HistoryModel(QObject *parent = nullptr);

    // `entries` newest first, as HistoryStore lists them; `now` what the
    // joystick holds now, as far as the window knows (the defaults when it
    // does not), for an entry that does not say what it wrote.
    void setEntries(std::vector<StoredEntry> entries, const StickBlock &now);
    // Nothing to list: no joystick, or its history could not be read.
    void clear();

    // The entry of `row`; nothing when its file does not read.
    const HistoryEntry *entryAt(int row) const;
    // The sequence number of the entry of `row`, and the row of the entry
    // numbered `sequence` (-1 when it is not listed).
    std::uint64_t sequenceAt(int row) const;
    int rowOf(std::uint64_t sequence) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    // The write's time in the user's own time zone and way of writing it.
    static QString localTime(const std::string &utcTime);

private:
    struct Row {
        StoredEntry stored;
        QString changes; // what it changed, or why its file does not read
    };
    QString cellText(const Row &row, int column) const;

    std::vector<Row> m_rows;
};
