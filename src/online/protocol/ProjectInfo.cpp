/*
 * Builds world records from two sources: the gallery's list reply and a local world's XML.
 * WorldList::Parse checks the header and the number of fields before ReadRecord reads any record
 * by position, so a short reply gives no worlds instead of a part of them. ParseWorld gathers
 * names and values from the whole document over a set of defaults and picks its fields from these.
 */
#include "online/protocol/ProjectInfo.h"

#include "engine/core/Log.h"
#include "engine/core/Text.h"
#include "engine/formats/Stream.h"
#include "engine/formats/Xml.h"
#include "engine/math/Formatting.h"
#include "online/protocol/WebReply.h"

#include <map>

using namespace Engine;

namespace Brickvale {
namespace {

constexpr size_t kHeaderFields = 3;
constexpr int32_t kGeneralError = 1;

/// The fields of one world in a list reply.
enum Field : size_t {
    kId,
    kOwner,
    kName,
    // Not read, like the rating sum, but it holds its place: the position in this list is the
    // field's position in a record.
    kPackageSize,
    kChecksum,
    kVisibility,
    kRatingCount,
    kRating,
    kRatingSum,
    kDownloads,
    kGuid,
    kFileVersion,
    kOwnerName,
    kLastChange,
    kUserRating,
    // Comes out as 15, the step from one record to the next: the second record starts at field 3 +
    // 15 = 18.
    kRecordFields
};

ProjectInfo ReadRecord(const WebReply& reply, size_t start) {
    const auto text = [&](Field field) { return reply[start + field]; };
    // An unreadable number becomes kNotANumber and does not fail the list.
    const auto integer = [&](Field field) { return GetIntFromString(text(field)); };
    const std::chrono::seconds lastChange(Text::Parse<int64_t>(text(kLastChange)).value_or(0));
    return {.guid = text(kGuid),
            .name = text(kName),
            .ownerID = integer(kOwner),
            .ownerAnonID = "undefined",
            .file = "Stream",
            .previewPic = text(kGuid),
            .fileVersion = std::to_string(integer(kFileVersion)),
            .dbid = integer(kId),
            .ownerName = text(kOwnerName),
            .lastChangeUTC = std::chrono::sys_seconds(lastChange),
            .visibility = integer(kVisibility),
            .ratingcount = integer(kRatingCount),
            .downloads = integer(kDownloads),
            .overallrating = GetDoubleFromString(text(kRating)),
            .userrating = integer(kUserRating) == kNotANumber ? 0 : integer(kUserRating),
            .chksum = text(kChecksum)};
}

/// The values of a document at any depth. Of equal keys the last counts.
void CollectValues(const XmlElement& element, std::map<std::string, std::string>& values) {
    const std::vector<XmlAttribute>& attributes = element.attributes;
    // Goes by position: the first attribute must be Name and gives the key, the third gives the
    // value, whatever it is called.
    if (element.name == "Element" && attributes.size() >= 3 && attributes[0].name == "Name") {
        values[attributes[0].value] = attributes[2].value;
    }
    for (const XmlElement& child : element.children) {
        CollectValues(child, values);
    }
}

} // namespace

WorldList WorldList::Parse(std::string_view text) {
    const WebReply reply(text);
    WorldList list{GetIntFromString(reply[0])};
    if (list.result == kGeneralError) {
        Log::Error("RetrieveWorldList DB General Error : {}", text);
        return list;
    }

    const bool hasHeader = list.result != kNotANumber && reply.FieldCount() >= kHeaderFields;
    const int32_t count = hasHeader ? GetIntFromString(reply[2]) : kNotANumber;
    // With 3 header fields and 15 per world, a count of 2 needs 33 fields. With 32, (32 - 3) / 15
    // = 1, and the reply counts as cut short. Dividing also avoids the overflow that multiplying a
    // huge count could bring.
    const bool isCutShort = !hasHeader || std::cmp_greater(count, (reply.FieldCount() - kHeaderFields) / kRecordFields);
    if (isCutShort || count == kNotANumber) {
        Log::Error("RetrieveWorldList DB Format Error : {}", text);
        return {isCutShort ? kNotANumber : list.result};
    }
    // cmp_less compares by value, so a negative count runs no rounds instead of turning into a
    // huge unsigned one.
    for (size_t i = 0; std::cmp_less(i, count); ++i) {
        list.worlds.push_back(std::make_shared<ProjectInfo>(ReadRecord(reply, kHeaderFields + i * kRecordFields)));
    }
    return list;
}

ProjectInfo ParseWorld(Stream& stream) {
    // Defaults for keys that the document lacks; CollectValues overwrites them.
    std::map<std::string, std::string> values = {{"Version", std::string(ProjectInfo::kFirstEdition)},
                                                 {"PlayerPos", "0,0,0"}};
    CollectValues(ReadXml(stream), values);
    // Reading PlayerPos for the log also checks it: a malformed one throws DataError before a
    // record is made.
    Log::Info("WN: {} - FV: {} - GUID: {} - ID: {} - PP : {}", values["WorldName"], values["Version"], values["Guid"],
              values["CreatorAccountID"], StringToVector3(values["PlayerPos"]));
    return {.guid = values["Guid"],
            .name = values["WorldName"],
            .ownerID = Text::Parse<int32_t>(values["CreatorAccountID"]).value_or(-1),
            .ownerAnonID = values["AnonCreatorUUID"],
            .file = "Stream",
            .previewPic = values["Guid"],
            .fileVersion = values["Version"]};
}

Vector3 StringToVector3(std::string_view text) {
    if (text.starts_with('(') && text.ends_with(')')) {
        text = text.substr(1, text.size() - 2);
    }
    const std::vector<std::string> numbers = Text::Split(text, ',');
    const auto component = [&](size_t axis) {
        // A missing number and an unreadable one end in the same error; anything after the third
        // is ignored.
        const auto value = axis < numbers.size() ? Text::Parse<float>(numbers[axis]) : std::nullopt;
        if (!value) {
            throw DataError(fmt::format("\"{}\" is no position", text));
        }
        return *value;
    };
    return {component(0), component(1), component(2)};
}

} // namespace Brickvale
