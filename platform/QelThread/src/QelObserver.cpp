// QelObserver: the base of every observer of a QelObservable.
#include "QelThread/QelObserver.h"

QelObserver::QelObserver() = default;

QelObserver::~QelObserver() = default;
