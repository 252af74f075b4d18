#pragma once
// While one of these lives, every new OS thread fails to be made: the default stack size is set far beyond what the
// process can map. The previous defaults come back when it goes.

#include <pthread.h>

class FailingThreadCreation
{
public:
    FailingThreadCreation()
    {
        pthread_getattr_default_np(&Saved);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, static_cast<size_t>(1) << 46);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~FailingThreadCreation()
    {
        pthread_setattr_default_np(&Saved);
        pthread_attr_destroy(&Saved);
    }
    FailingThreadCreation(const FailingThreadCreation&) = delete;
    FailingThreadCreation& operator=(const FailingThreadCreation&) = delete;

private:
    pthread_attr_t Saved;
};
