/*
 * Gathers the numbers, notification names, dictionary keys, URL formats and message texts that the
 * library shares with apps. Being inline constexpr, they can be included from many sources and
 * still have one definition. The identifier and its text often differ, so code that posts, stores
 * or looks something up should use the constant and not retype the text. Some messages quote key
 * names literally, which ties them to the key constants by wording alone.
 */
#pragma once

#include <cstdint>

namespace lxlocation {

// The constants the library exports to apps and uses itself. Texts are character arrays, so they turn
// into std::string and std::string_view alike; compare them as texts, never as pointers.

// Version and numbers.
inline constexpr double LXLocationVersionNumber = 1.0;
// The two spaces before PROJECT and the final newline belong to the text; a test compares it byte
// for byte.
inline constexpr char LXLocationVersionString[] = "@(#)PROGRAM:LXLocation  PROJECT:LXLocation-1\n";
// Versions kept as text need comparing part by part as numbers: in plain text order "2.10.0" would
// come before "2.9.0".
inline constexpr char kLXLocationCorvoCoreVersionMinimum[] = "2.0.0";
// Seconds between two CMX location requests.
inline constexpr double LXMSELocationManagerDefaultUpdateInterval = 2.0;
inline constexpr double LXMinimumContiguousUpdateLength = 5.0;
inline constexpr double LXLocationMaximumAge = 10.0;
// A count, hence an integer, unlike the doubles above it.
inline constexpr std::int64_t LXMaximumNumberOfLocations = 20;

// Notification names and user-info keys of the sensor relays and the providers.
inline constexpr char kNotificationGyroscopeUpdated[] = "LXGyroscopeUpdated";
inline constexpr char kNotificationAccelerometerUpdated[] = "LXAccelerometerUpdated";
inline constexpr char kNotificationCoreMotionUpdated[] = "LXCoreMotionUpdated";
inline constexpr char kAccelerometerDataKey[] = "LXAccelerometerDataKey";
inline constexpr char kGyroscopeDataKey[] = "LXGyroscopeDataKey";
// The text has no "Data" in it, unlike the accelerometer and gyroscope keys above, so it cannot be
// derived from the constant's name.
inline constexpr char kCoreMotionDataKey[] = "LXCoreMotionKey";
// The text ends in "Update", not "Updated" as in the three sensor names above. An observer
// registered with a retyped name would hear nothing.
inline constexpr char kNotificationHeadingUpdated[] = "LXHeadingUpdate";
inline constexpr char kNotificationWillDisplayHeadingCalibration[] = "LXWillDisplayHeadingCalibration";
inline constexpr char kNotificationHeadingsManagerFailed[] = "LXHeadingsManagerFailed";
inline constexpr char kHeadingDataKey[] = "LXHeadingDataKey";
inline constexpr char kHeadingsManagerErrorKey[] = "LXHeadingsManagerErrorKey";
inline constexpr char LXLocationDebugNotification[] = "LXLocationDebugNotification";
inline constexpr char LXProviderFloorId[] = "LXProviderFloorId";
inline constexpr char LXFloorSwitchPrevention[] = "LXFloorSwitchPrevention";
inline constexpr char LXMistLatencyValue[] = "LXMistLatencyValue";

// Notifications of the engine bridge. Each carries its payload under a user-info key equal to its
// name, except the colour dot, whose user info is the dot's dictionary itself.
inline constexpr char kColorDotNotificationName[] = "kColorDotNotificationName";
// As name and key are the same text, an observer can use this one constant both to register and to
// fetch the payload.
inline constexpr char kCookedCompassNotificationName[] = "kCookedCompassNotificationName";
inline constexpr char kRawEstimateNotificationName[] = "kRawEstimateNotificationName";
inline constexpr char kEdgePositionNotificationName[] = "kEdgePositionNotificationName";
inline constexpr char kRedDotNotificationName[] = "kRedDotNotificationName";

// Names of the recording files.
inline constexpr char headingsFileName[] = "headings";
// These are bare names with no folder or extension, so code that builds a path has to add both
// where it needs them.
inline constexpr char zRotationRatesFileName[] = "zRotationRates";
inline constexpr char accelerationsFileName[] = "accelerations";
inline constexpr char beaconListsFileName[] = "beaconLists";
inline constexpr char customFlagsFileName[] = "customFlags";

// Provider sections of a venue configuration.
inline constexpr char EstimatedLocationProviderStringCMX[] = "cmxConfig";
// The text begins in lower case although the identifier writes VBLE in capitals; a lookup by key
// has to match the case exactly.
inline constexpr char EstimatedLocationProviderStringVBLE[] = "vbleConfig";
inline constexpr char EstimatedLocationProviderStringBeryl[] = "berylConfig";
inline constexpr char EstimatedLocationProviderStringSenion[] = "senionConfig";
inline constexpr char EstimatedLocationProviderStringGPS[] = "gpsConfig";

// Keys of a mock location configuration.
inline constexpr char kLXLocationKeyLocations[] = "locations";
inline constexpr char kLXLocationKeyRepeats[] = "repeats";
inline constexpr char kLXLocationKeyLatitude[] = "latitude";
inline constexpr char kLXLocationKeyLongitude[] = "longitude";
inline constexpr char kLXLocationKeyFloorID[] = "floorID";
inline constexpr char kLXLocationKeyHorizontalAccuracy[] = "horizontalAccuracy";
// Messages further down quote this key, "locations", "latitude" and "longitude" literally.
// Renaming a key here leaves those messages naming the old one.
inline constexpr char kLXLocationKeyUpdateInterval[] = "updateInterval";

// Keys of the virtual-beacon floor configurations.
inline constexpr char kVirtualBeaconFloorIdentifierKey[] = "id";
// A floor has two identifiers under different keys, "id" and "corvoId"; mixing them up would look
// up the wrong one.
inline constexpr char kCorvoFloorIdentifierKey[] = "corvoId";
inline constexpr char kFloorTopLeftKey[] = "topLeft";
inline constexpr char kFloorTopRightKey[] = "topRight";
inline constexpr char kFloorBottomLeftKey[] = "bottomLeft";
inline constexpr char kFloorBottomRightKey[] = "bottomRight";
// Same text as kLXLocationKeyLatitude, but for another format. With separate constants, one format
// can change its key without affecting the other.
inline constexpr char kFloorLatitudeKey[] = "latitude";
inline constexpr char kFloorLongitudeKey[] = "longitude";

// Stored-value keys of the CMX registration.
inline constexpr char kLXZEPHAPIHashedMACAddressKey[] = "kLXZEPHAPIHashedMACAddressKey";
// Changing this text would orphan values already stored under the old key, as a lookup would no
// longer find them.
inline constexpr char kLXZEPHCurrentVenueKey[] = "kLXZEPHCurrentVenueKey";

// Service URL formats: the environment suffix of LXLocationService::server() replaces the "%@".
inline constexpr char kLXZEPHAPIClientBaseURLString[] = "https://zeph%@.vantrel.com/v1.1/client";
// The placeholder stands directly after the first word of the host name, so a separator such as a
// hyphen must be part of the suffix. "%@" is a Foundation format that the C printf family does not
// know, so it has to be replaced as text.
inline constexpr char kLXLocationAPIBaseURLString[] = "https://location%@.vantrel.com/v1.1/coordinates";

// Error domain, exception name and message texts.
inline constexpr char kLXLocationErrorDomain[] = "kLXLocationErrorDomain";
// LXIndoorLocation throws with this name when its coordinate is invalid, and callers can tell the
// exception by it.
inline constexpr char kLXLocationException[] = "kLXLocationException";
inline constexpr char kLXLocationErrorUnconfirmLocation[] = "Unable to determine location.";
inline constexpr char kLXLocationErrorRequestTimeout[] =
    "Internet connection failed, please check if the device's internet setting is set up correctly.";
inline constexpr char kLXLocationErrorUnauthorized[] =
    "There is an invalid account configuration, please contact Vantrel.";
inline constexpr char kLXLocationErrorServiceUnavailable[] = "Scanning error, please try it later.";
// Adjacent literals are joined with nothing between them, so the space after "to" is needed to
// read "to be bound". The other split messages follow the same rule.
inline constexpr char kLXLocationErrorBadRequest[] =
    "Unable to fetch MSE location. Device does not appear to "
    "be bound, please make sure it's connected with wifi.";
inline constexpr char kLXLocationErrorLocationServicesUnavailable[] =
    "Unable to update location since location services are unavailable.";
// This text and the next two match Core Location's authorization states: not determined,
// restricted and denied.
inline constexpr char kLXLocationErrorSystemNotDetermined[] =
    "The user has not yet made a choice regarding whether this app can use location services.";
inline constexpr char kLXLocationErrorSystemRestricted[] =
    "This app is not authorized to use location services. The user cannot change this app\u2019s status, "
    "possibly due to active restrictions such as parental controls being in place.";
inline constexpr char kLXLocationErrorSystemDenied[] =
    "The user explicitly denied the use of location services for this app or location services are "
    "currently disabled in Settings.";
inline constexpr char kLXLocationProviderNotConfigured[] =
    "The location provider has not been properly configured. This usually indicates that a required "
    "provider dependency is missing.";
inline constexpr char kLXLocationProviderErrorNoResponse[] =
    "There was no response from the location provider.";
inline constexpr char kLXLocationProviderErrorResponseParse[] =
    "There was a problem parsing the reponse from the location provider.";
inline constexpr char kLXLocationProviderErrorNoBeacons[] =
    "There were no beacons detected from the location provider.";
inline constexpr char kLXLocationProviderErrorCloudConnection[] =
    "There was a problem connecting to the cloud for the location provider.";
inline constexpr char kLXLocationProviderErrorDataConnection[] =
    "There no data connection for the location provider.";
inline constexpr char kLXLocationErrorMockFileInvalid[] = "Please provide valid file or URL.";
inline constexpr char kLXLocationErrorMockDataInvalid[] = "The mock data you provide is invalid.";
// Zero is outside the allowed range as well, not just negative values. The quoted name has to stay
// equal to kLXLocationKeyUpdateInterval.
inline constexpr char kLXLocationErrorMockDataUpdateInterval[] =
    "The 'updateInterval' has to be a value greater than 0.";
inline constexpr char kLXLocationErrorMockDataLocations[] =
    "The mock data you provide is invalid: the 'locations' must be included.";
// Quotes the texts of kLXLocationKeyLatitude and kLXLocationKeyLongitude; nothing but the wording
// keeps them in step.
inline constexpr char kLXLocationErrorMockDataLatLong[] =
    "The mock data you provide is invalid: the 'latitude' and 'longitude' must be included.";

// Domains and messages of the errors the library raises besides the ones above. Each message stands
// under NSLocalizedDescriptionKey, except the engine's, which stands under kAlgorithmErrorMessageKey.
inline constexpr char kLXErrorDomain[] = "LXErrorDomain";
// A third domain text beside "LXErrorDomain" and "kLXLocationErrorDomain". A handler that compares
// with just one of them misses errors raised under the others.
inline constexpr char kLXLocationStrayErrorDomain[] = "LXLocationError";
inline constexpr char kAlgorithmErrorDomain[] = "Algorithm Error";
// Code that shows errors from both the engine and the rest of the library has to look under this
// key as well as the usual description key.
inline constexpr char kAlgorithmErrorMessageKey[] = "message";
inline constexpr char kLXErrorInvalidParameter[] = "The passed parameter is invalid.";
inline constexpr char kLXErrorNoFloorsInBuilding[] = "No floors found in building";
inline constexpr char kLXErrorSenionCredentialInvalid[] = "The SDK credential for senion is invalid.";
inline constexpr char kLXErrorMistTokenInvalid[] = "The Mist SDK token is invalid.";
inline constexpr char kLXErrorWayPostTokenInvalid[] = "The Way Post SDK token is invalid.";
inline constexpr char kLXErrorCMXVenueGuidInvalid[] = "The venue GUID for CMX is invalid.";
inline constexpr char kLXErrorFetchVenueInvalid[] = "The fetch venue is invalid.";
inline constexpr char kLXErrorNoBuildingForVenue[] = "No building found for the venue";
inline constexpr char kLXErrorBeaconsJSONUnparsable[] = "Unable to parse beacons json.";
inline constexpr char kLXErrorBeaconInvalidMajor[] =
    "One or more beacons contains an invalid major identifier.";
// Differs from the message above in one word, and neither tells which beacon is at fault.
inline constexpr char kLXErrorBeaconInvalidMinor[] =
    "One or more beacons contains an invalid minor identifier.";
// The wording points to an attached location update, so it makes sense only on an error that
// carries one.
inline constexpr char kLXLocationErrorTooFarFromSegment[] =
    "The location provider estimate is too far from any segment to return a valid location. Please compare "
    "your Corvo portal segments with the attached location update.";
inline constexpr char kLXLocationErrorUnknown[] = "An unknown error occured.";
inline constexpr char kLXLocationErrorGPSNoDefaultFloor[] =
    "GPS provider requires a default floor but no default floor has been set. Please set a default floor on "
    "the Corvo portal.";

} // namespace lxlocation
