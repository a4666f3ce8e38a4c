#include "HistoryModel.h"

#include <QDateTime>
#include <QLocale>

HistoryModel::HistoryModel(QObject *parent)
    : QAbstractTableModel(parent)
{
}

void HistoryModel::setEntries(std::vector<StoredEntry> entries, const StickBlock &now)
{
    // What each write changed is worked out over the entries that read, as
    // `qorvanectl history` does; the others keep their place among them.
    std::vector<StoredEntry> readable;
    for (const StoredEntry &stored : entries) {
        if (stored.entry)
            readable.push_back(stored);
    }
    const std::vector<ListedEntry> listed = listedEntries(readable, now);

    beginResetModel();
    m_rows.clear();
    auto next = listed.begin();
    for (StoredEntry &stored : entries) {
        QString changes;
        if (stored.entry) {
            changes = QString::fromStdString(changesSummary(*next));
            ++next;
        } else {
            //: What the History page says of an entry whose file cannot be
            //: read; %1 says why. The file stays where it is.
            changes = tr("Unreadable: %1").arg(QString::fromStdString(stored.problem));
        }
        m_rows.push_back({std::move(stored), changes});
    }
    endResetModel();
}

void HistoryModel::clear()
{
    beginResetModel();
    m_rows.clear();
    endResetModel();
}

const HistoryEntry *HistoryModel::entryAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return nullptr;
    const std::optional<HistoryEntry> &entry = m_rows[static_cast<std::size_t>(row)].stored.entry;
    return entry ? &*entry : nullptr;
}

std::uint64_t HistoryModel::sequenceAt(int row) const
{
    if (row < 0 || row >= rowCount())
        return 0;
    return m_rows[static_cast<std::size_t>(row)].stored.sequence;
}

int HistoryModel::rowOf(std::uint64_t sequence) const
{
    for (std::size_t row = 0; row < m_rows.size(); ++row) {
        if (m_rows[row].stored.sequence == sequence)
            return static_cast<int>(row);
    }
    return -1;
}

int HistoryModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int HistoryModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString HistoryModel::localTime(const std::string &utcTime)
{
    QDateTime time = QDateTime::fromString(QString::fromStdString(utcTime), Qt::ISODate);
    if (!time.isValid())
        return QString::fromStdString(utcTime);
    return QLocale().toString(time.toLocalTime(), QLocale::ShortFormat);
}

QString HistoryModel::cellText(const Row &row, int column) const
{
    const std::optional<HistoryEntry> &entry = row.stored.entry;
    switch (column) {
    case TimeColumn:
        return entry ? localTime(entry->time) : QString();
    case ProgramColumn:
        // The file's name stands in for what cannot be read of it.
        return entry ? QString::fromStdString(entry->command)
                     : QString::fromStdString(utf8Text(row.stored.file.filename()));
    case ChangesColumn:
        return row.changes;
    default:
        return QString();
    }
}

QVariant HistoryModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const Row &row = m_rows[static_cast<std::size_t>(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(row, index.column());
    case Qt::ToolTipRole:
        if (!row.stored.entry)
            return QString::fromStdString(utf8Text(row.stored.file));
        return cellText(row, index.column());
    case Qt::AccessibleTextRole: {
        // A screen reader that reads a row cell by cell hears each cell
        // with its column's name.
        const QString heading = headerData(index.column(), Qt::Horizontal).toString();
        //: How a screen reader reads a cell of the History page: its
        //: column's heading (%1) and its text (%2).
        return tr("%1: %2").arg(heading, cellText(row, index.column()));
    }
    default:
        return {};
    }
}

QVariant HistoryModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case TimeColumn:
        //: The heading of the History page's column of when each write was made.
        return tr("When");
    case ProgramColumn:
        //: The heading of the History page's column of the program and
        //: command that made each write.
        return tr("Program");
    case ChangesColumn:
        //: The heading of the History page's column of what each write changed.
        return tr("Changed");
    default:
        return {};
    }
}
