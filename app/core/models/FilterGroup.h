#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>

#include <memory>

namespace velmo {

// One value of a filter dimension. An item without an id has the id "null", which is what the
// listing request then sends.
struct FilterItem {
    QString id;
    QString name;
};

// One dimension by which the catalogue can be filtered. A selection in a marlo group is sent as
// "tf" instead of the group's own key.
struct FilterGroup {
    QString key;
    QString name;
    QList<FilterItem> items;
    bool isMarlo = false;

    // The own catalogue's answer: every member but "ok" is a group, in the member order of the
    // body. Takes the raw body because QJsonObject does not keep member order.
    static QList<FilterGroup> fromVelmoJson(const QByteArray &body);
    // The second catalogue's answer: {"groups": [{key, name, items}]}.
    static QList<FilterGroup> fromMarloJson(const QJsonObject &json);

    // The same, appending group by group: when a later group fails to decode, the groups before
    // it are already in `into` and the DecodeError is still thrown.
    static void appendVelmoJson(const QByteArray &body, QList<FilterGroup> &into);
    static void appendMarloJson(const QJsonObject &json, QList<FilterGroup> &into);
};

using FilterGroupsPtr = std::shared_ptr<const QList<FilterGroup>>;

} // namespace velmo
