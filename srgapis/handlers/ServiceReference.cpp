/*
 * Pairs each _duplicate of the service reference with one _release, across construction, copying,
 * assignment and destruction.
 */
#include "ServiceReference.h"

#include "saragon.h"

ServiceReference::ServiceReference(SaragonService_SaragonService_0_0* service)
    : mService(SaragonService_SaragonService_0_0::_duplicate(service)) {}

ServiceReference::ServiceReference(const ServiceReference& other)
    : mService(SaragonService_SaragonService_0_0::_duplicate(other.mService)) {}

ServiceReference& ServiceReference::operator=(const ServiceReference& other) {
    if (this != &other) {
        // Taking the new reference before dropping the old one leaves mService valid if _duplicate
        // throws.
        SaragonService_SaragonService_0_0* kept =
            SaragonService_SaragonService_0_0::_duplicate(other.mService);
        SaragonService_SaragonService_0_0::_release(mService);
        mService = kept;
    }
    return *this;
}

ServiceReference::~ServiceReference() {
    SaragonService_SaragonService_0_0::_release(mService);
}
