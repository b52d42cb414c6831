/*
 * Declares the exceptions of the archiver libraries as two levels. Under the one root stand three
 * kind bases. Each library then gets four classes of its own, generated by a macro, and each one
 * derives from the root or from the base of its kind, not from the library's general class. A
 * handler can therefore catch one kind across all libraries, or one library's class of one kind,
 * but not every kind of one library through a single class. The two UNZIP32.DLL families derive
 * from the EOruUnzip classes, so one catch of an EOruUnzip class takes both. The raiser functions
 * map a kind value to the matching class of one library, so code holding only a function pointer
 * can throw the right type.
 */
#pragma once
// The exceptions of the archiver libraries: a library that cannot be loaded
// or is of the wrong kind, an export it lacks, a version too old, a load of
// a library already loaded. Each library has its own class of each kind.

#include <stdexcept>
#include <string>

// Catching this root catches every exception declared here.
class EPanArchiveError : public std::runtime_error {
public:
    explicit EPanArchiveError(const std::string& message) : std::runtime_error(message) {}
};
class EPanArchNoImplement : public EPanArchiveError {
    using EPanArchiveError::EPanArchiveError;
};
class EPanArchVersionErr : public EPanArchiveError {
    using EPanArchiveError::EPanArchiveError;
};
class EPanArchAlreadyLoaded : public EPanArchiveError {
    using EPanArchiveError::EPanArchiveError;
};

// Each class inherits its base's constructors, so it takes just the message. P##Error derives from
// ErrBase, not from the library's other classes.
#define VELK_ARC_ERROR_FAMILY(P, ErrBase, NoImplBase, VerBase, LoadedBase) \
    class P##Error : public ErrBase {                                      \
        using ErrBase::ErrBase;                                            \
    };                                                                     \
    class P##NoImplement : public NoImplBase {                             \
        using NoImplBase::NoImplBase;                                      \
    };                                                                     \
    class P##VersionError : public VerBase {                               \
        using VerBase::VerBase;                                            \
    };                                                                     \
    class P##AlreadyLoaded : public LoadedBase {                           \
        using LoadedBase::LoadedBase;                                      \
    };
// Builds a library's four classes directly on the shared bases.
#define VELK_ARC_ERRORS(P) \
    VELK_ARC_ERROR_FAMILY(P, EPanArchiveError, EPanArchNoImplement, EPanArchVersionErr, EPanArchAlreadyLoaded)

// With EUnlha this defines EUnlhaError, EUnlhaNoImplement, EUnlhaVersionError and
// EUnlhaAlreadyLoaded.
VELK_ARC_ERRORS(EUnlha)
VELK_ARC_ERRORS(ETar)
VELK_ARC_ERRORS(EUnarj)
VELK_ARC_ERRORS(ECab)
VELK_ARC_ERRORS(EUnrar)
VELK_ARC_ERRORS(EBga)
VELK_ARC_ERRORS(EUnGca)
VELK_ARC_ERRORS(ESevenZip)
VELK_ARC_ERRORS(EUnIso)
VELK_ARC_ERRORS(EInfoZip)
VELK_ARC_ERRORS(EIsh)
VELK_ARC_ERRORS(EZip)
VELK_ARC_ERRORS(EAish)
VELK_ARC_ERRORS(EAishmv)
// The two flavours of UNZIP32.DLL share a middle family.
VELK_ARC_ERRORS(EOruUnzip)
VELK_ARC_ERROR_FAMILY(EUnzip, EOruUnzipError, EOruUnzipNoImplement, EOruUnzipVersionError, EOruUnzipAlreadyLoaded)
VELK_ARC_ERROR_FAMILY(EInfoUnzip, EOruUnzipError, EOruUnzipNoImplement, EOruUnzipVersionError,
                      EOruUnzipAlreadyLoaded)
// ZIP32J.DLL's companion libraries, never loaded: their exports always raise.
class EIZipJNoImplement : public EPanArchNoImplement {
    using EPanArchNoImplement::EPanArchNoImplement;
};
// These two have only a NoImplement class, derived straight from the shared base.
class EZCryptNoImplement : public EPanArchNoImplement {
    using EPanArchNoImplement::EPanArchNoImplement;
};

// Error is the general kind, and the raisers also use it for any value not otherwise matched.
enum class TArcErrorKind { Error, NoImplement, VersionError, AlreadyLoaded };
// Raises the class of that kind for one library.
using TArcErrorRaiser = void (*)(TArcErrorKind, const std::string&);

// Marked noreturn because every branch throws; a kind with no case of its own throws P##Error.
#define VELK_ARC_RAISER(P)                                                              \
    [[noreturn]] inline void Raise##P(TArcErrorKind kind, const std::string& message)   \
    {                                                                                   \
        switch (kind) {                                                                 \
        case TArcErrorKind::NoImplement: throw P##NoImplement(message);                 \
        case TArcErrorKind::VersionError: throw P##VersionError(message);               \
        case TArcErrorKind::AlreadyLoaded: throw P##AlreadyLoaded(message);             \
        default: throw P##Error(message);                                               \
        }                                                                               \
    }
// EOruUnzip, EIZipJ and EZCrypt get no raiser here.
VELK_ARC_RAISER(EUnlha)
VELK_ARC_RAISER(ETar)
VELK_ARC_RAISER(EUnarj)
VELK_ARC_RAISER(ECab)
VELK_ARC_RAISER(EUnrar)
VELK_ARC_RAISER(EBga)
VELK_ARC_RAISER(EUnGca)
VELK_ARC_RAISER(ESevenZip)
VELK_ARC_RAISER(EUnIso)
VELK_ARC_RAISER(EInfoZip)
VELK_ARC_RAISER(EIsh)
VELK_ARC_RAISER(EZip)
VELK_ARC_RAISER(EAish)
VELK_ARC_RAISER(EAishmv)
VELK_ARC_RAISER(EUnzip)
VELK_ARC_RAISER(EInfoUnzip)
