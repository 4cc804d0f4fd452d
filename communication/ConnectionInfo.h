#pragma once

#include <QDebug>
#include <memory>

// A connection record names the link it is for, so a worker can refuse one
// made for another link instead of reading it as its own. Records travel
// as heap pointers through evt_changeCommunicationInfo and are freed by
// the worker that receives them.
struct ConnectionInfo {
    explicit ConnectionInfo(int type)
        : linkType(type)
    {
    }
    virtual ~ConnectionInfo() = default;
    virtual std::unique_ptr<ConnectionInfo> clone() const = 0;

    const int linkType;
};

// Takes ownership of `info` for the worker of link `type`: the record when
// it is one of that link's, otherwise null (the record, if any, is freed
// and the refusal logged).
template <typename Info> std::unique_ptr<Info> takeConnectionInfo(void* info, int type)
{
    std::unique_ptr<ConnectionInfo> record(static_cast<ConnectionInfo*>(info));
    if (!record) {
        qDebug() << "no connection info for link type" << type;
        return nullptr;
    }
    if (record->linkType != type) {
        qDebug() << "connection info for link type" << record->linkType << "refused by link type" << type;
        return nullptr;
    }
    return std::unique_ptr<Info>(static_cast<Info*>(record.release()));
}
