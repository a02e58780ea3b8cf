/*
 * Decodes the filter groups of both catalogues into one common list. The public functions all end
 * in appendGroups(), which runs the reader for one body shape, appends the groups it got and only
 * then throws its fault. The readers therefore return what they decoded together with the fault
 * instead of throwing themselves. The own catalogue names its groups by member, the second one
 * lists them under "groups".
 */
#include "core/models/FilterGroup.h"

#include "core/models/JsonReader.h"

namespace velmo {

using namespace Qt::Literals::StringLiterals;

namespace {

FilterItem readItem(json::Value &object, json::Fault &)
{
    json::Scalar id, name;
    object.forEachMember([&](const json::Key &key, json::Value &value) {
        json::Scalar *into = key == "id" ? &id : key == "name" ? &name : nullptr;
        if (!into)
            return false;
        value.read(*into);
        return true;
    });
    return FilterItem { json::isMissing(id) ? u"null"_s : json::textForm(id),
        json::textForm(name) };
}

QString velmoGroupName(const QString &key)
{
    if (key == "turi"_L1)
        return u"تۈر"_s;
    if (key == "rayun"_L1)
        return u"رايون"_s;
    if (key == "yil"_L1)
        return u"يىل"_s;
    // An unknown key serves as its own display name, so a new group still shows up.
    return key;
}

// Groups of the own catalogue in the order their names first appear; each holds the last value
// given under its name, as an object built from the body would.
QList<FilterGroup> readVelmoGroups(json::Value &object, json::Fault &fault)
{
    // What was last read under one name; faults wait here until the whole body has been walked.
    struct Member {
        QString key;
        bool skipped = false; // null
        json::Slot<QList<FilterItem>> items;
    };
    // A list rather than a map, to keep the order of first appearance.
    QList<Member> members;
    object.forEachMember([&](const json::Key &key, json::Value &value) {
        if (key == "ok")
            return false;
        const QString name = key.toString();
        auto found = std::find_if(
            members.begin(), members.end(), [&](const Member &m) { return m.key == name; });
        if (found == members.end()) {
            members.append(Member());
            members.last().key = name;
            // Looked up again because append() may have moved the elements and invalidated the
            // iterator.
            found = members.end() - 1;
        }
        found->skipped = value.type() == json::Value::Type::Null;
        // Replaces the earlier slot with its fault, so a broken list followed by a good one of the
        // same name does no harm. With "a": [...], "b": [...], "a": null, the member "a" keeps
        // first place but is skipped, leaving only "b".
        found->items = json::listOf<FilterItem>(value, name, &readItem);
        return true;
    });

    QList<FilterGroup> groups;
    for (Member &member : members) {
        // Tested before the fault, so a null member never fails the body.
        if (member.skipped)
            continue;
        if (member.items.fault) {
            // Groups before the broken one are kept and those after it dropped: if the second of
            // three fails, one group is returned along with the fault.
            fault = std::move(member.items.fault);
            break;
        }
        FilterGroup group;
        group.key = member.key;
        group.name = velmoGroupName(member.key);
        group.items = std::move(member.items.value);
        groups.append(std::move(group));
    }
    return groups;
}

FilterGroup readMarloGroup(json::Value &object, json::Fault &fault)
{
    json::Scalar key, name;
    json::Slot<QList<FilterItem>> items;
    object.forEachMember([&](const json::Key &member, json::Value &value) {
        if (member == "items") {
            items = json::listOf<FilterItem>(value, "items"_L1, &readItem);
            return true;
        }
        json::Scalar *into = member == "key" ? &key : member == "name" ? &name : nullptr;
        if (!into)
            return false;
        value.read(*into);
        return true;
    });
    // The group is still filled in and returned; the fault travels beside it.
    fault = std::move(items.fault);
    FilterGroup group;
    group.key = json::textForm(key);
    group.name = json::textForm(name);
    group.items = std::move(items.value);
    group.isMarlo = true;
    return group;
}

QList<FilterGroup> readMarloGroups(json::Value &object, json::Fault &fault)
{
    json::Slot<QList<FilterGroup>> groups;
    object.forEachMember([&](const json::Key &key, json::Value &value) {
        if (!(key == "groups"))
            return false;
        groups = json::listOf<FilterGroup>(value, "groups"_L1, &readMarloGroup);
        return true;
    });
    // A body without "groups" leaves the slot untouched, giving an empty list and no fault.
    fault = std::move(groups.fault);
    return std::move(groups.value);
}

template<typename Read>
void appendGroups(QByteArrayView body, QList<FilterGroup> &into, JsonParser *parser, Read read)
{
    json::Document document(body, parser);
    json::Slot<QList<FilterGroup>> groups
        = document.readObjectKeepingFault<QList<FilterGroup>>(read);
    // Must come before the throw, or the caller would lose the groups that did decode.
    into.append(std::move(groups.value));
    if (groups.fault)
        throw *groups.fault;
}

} // namespace

void FilterGroup::appendVelmoJson(QByteArrayView body, QList<FilterGroup> &into, JsonParser *parser)
{
    appendGroups(body, into, parser, &readVelmoGroups);
}

QList<FilterGroup> FilterGroup::fromVelmoJson(QByteArrayView body, JsonParser *parser)
{
    QList<FilterGroup> groups;
    // If this throws, the local list goes with it; callers who want the partial result use the
    // append form.
    appendVelmoJson(body, groups, parser);
    return groups;
}

void FilterGroup::appendMarloJsonText(
    QByteArrayView body, QList<FilterGroup> &into, JsonParser *parser)
{
    appendGroups(body, into, parser, &readMarloGroups);
}

void FilterGroup::appendMarloJson(const QJsonObject &json, QList<FilterGroup> &into)
{
    appendMarloJsonText(json::compactText(json), into);
}

QList<FilterGroup> FilterGroup::fromMarloJson(const QJsonObject &json)
{
    QList<FilterGroup> groups;
    appendMarloJson(json, groups);
    return groups;
}

} // namespace velmo
