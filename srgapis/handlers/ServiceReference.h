#pragma once

class SaragonService_SaragonService_0_0;

// A handler's own reference to the server's service object: taking it and copying it
// duplicate the reference, dropping it releases it, so each holder releases only what it
// duplicated.
class ServiceReference {
public:
    explicit ServiceReference(SaragonService_SaragonService_0_0* service);
    ServiceReference(const ServiceReference& other);
    ServiceReference& operator=(const ServiceReference& other);
    ~ServiceReference();

    SaragonService_SaragonService_0_0* operator->() const { return mService; }
    SaragonService_SaragonService_0_0* get() const { return mService; }

private:
    SaragonService_SaragonService_0_0* mService = nullptr;
};
