// The final judge: candidates in ring order once the decision delay has passed them, each fighting a
// battle against the candidates overlapping it; the winners become commercial results.
#include "Detector.h"
#include "ResultQueue.h"

#include <algorithm>
#include <cstdlib>

namespace AvCue {
namespace {

// The positions CandidatesOverlap compares: the starts of the front and rear silences (fs, rs) and
// the start and end of the commercial itself (s, e).
struct Marks {
    int32_t fs, rs, s, e;
};

// A missing cut is estimated from the opposite one and moved 620 ms inwards, so an imprecise
// estimate does not make two adjacent commercials overlap. With a length of 30 s and just a rear
// cut at 100000, s is 100000 - 30000 + 620 = 70620.
Marks MarksOf(const CommercialCandidate& c) {
    const int32_t lengthMs = c.nominal * 1000;
    Marks m{c.frontSilence.start, c.rearSilence.start, 0, 0};
    m.s = Present(c.frontCut.time)  ? c.frontCut.time
          : Present(c.rearCut.time) ? c.rearCut.time - lengthMs + 620
                                    : c.frontSilence.start;
    m.e = Present(c.rearCut.time)    ? c.rearCut.time
          : Present(c.frontCut.time) ? c.frontCut.time + lengthMs - 620
                                     : c.rearSilence.end;
    return m;
}

// x < y on the silence starts, ties (or an absent start) decided by the estimate comparison.
bool Before(int32_t x, int32_t y, bool tie) {
    if (!Present(x) || !Present(y)) {
        return tie;
    }
    return x < y || (x == y && tie);
}

// Unlike MarksOf, this applies no inward shift. The rear cut is used untested, so the candidate
// needs at least one cut.
int32_t StartEstimate(const CommercialCandidate& c) {
    return Present(c.frontCut.time) ? c.frontCut.time : c.rearCut.time - c.nominal * 1000;
}

int32_t EndEstimate(const CommercialCandidate& c) {
    return Present(c.rearCut.time) ? c.rearCut.time : c.frontCut.time + c.nominal * 1000;
}

// Two real front cuts must match exactly. The 620 ms tolerance applies once an estimate is
// involved: a front cut at 50000 and a 30 s candidate with just a rear cut at 80500 (estimate
// 50500) start together.
bool StartTogether(const CommercialCandidate& a, const CommercialCandidate& b) {
    if (a.frontSilence.start != b.frontSilence.start) {
        return false;
    }
    if (Present(a.frontCut.time) && Present(b.frontCut.time)) {
        return a.frontCut.time == b.frontCut.time;
    }
    return std::abs(StartEstimate(a) - StartEstimate(b)) <= 620;
}

bool EndTogether(const CommercialCandidate& a, const CommercialCandidate& b) {
    if (a.rearSilence.start != b.rearSilence.start) {
        return false;
    }
    if (Present(a.rearCut.time) && Present(b.rearCut.time)) {
        return a.rearCut.time == b.rearCut.time;
    }
    return std::abs(EndEstimate(a) - EndEstimate(b)) <= 620;
}

// Decides whether candidate j survives its rivals among ring indexes j to n - 1. The defender is
// j, acceptors overlap it, and supporters overlap someone already involved. Roles live in the
// candidates themselves, so both outcomes have to clear them; a role left behind would keep a
// candidate out of the next battle.
struct Battle {
    CandidateManager& m;
    int32_t j;
    int32_t n;

    CommercialCandidate& At(int32_t i) { return CandidateAt(m, i); }

    void ClearRoles() {
        for (int32_t i = j; i < n; ++i) {
            if (At(i).role & (kRoleAcceptor | kRoleSupporter)) {
                At(i).role = 0;
            }
        }
    }
    // Acceptors and supporters lose their roles but keep their status, so those still pending get
    // a battle of their own when the judge reaches them.
    bool Lose(int32_t status) {
        At(j).status = status;
        At(j).role = 0;
        ClearRoles();
        return false;
    }
    // Any acceptor, whatever became of it in the battle, is closed here as beaten or covered and
    // will not be judged as pending. Supporters stay pending and are judged later.
    bool Win() {
        At(j).status = kStatusPending;
        At(j).role = 0;
        for (int32_t i = j; i < n; ++i) {
            CommercialCandidate& c = At(i);
            if (c.role & kRoleAcceptor) {
                c.status = c.role == kRoleAcceptorCovered ? kStatusCovered : kStatusBeaten;
                c.role = 0;
            } else if (c.role & kRoleSupporter) {
                c.role = 0;
            }
        }
        return true;
    }
    // The exact comparison counts undecided acceptors; rejected and covered ones have a different
    // role value.
    bool AnyAcceptor() {
        for (int32_t i = j + 1; i < n; ++i) {
            if (At(i).role == kRoleAcceptor) {
                return true;
            }
        }
        return false;
    }

    // A chain of connected, acceptable candidates after the defender that ends where `a` ends.
    bool Covered(const CommercialCandidate& a) {
        const int32_t limit = std::max(a.rearSilence.end, a.rearCut.time);
        // The chain grows greedily, each connecting candidate becoming the next link. For a 15 s
        // defender and a 30 s rival starting together, a second 15 s candidate that connects to
        // the defender and ends with the rival covers the rival.
        int32_t last = j;
        for (int32_t i = j + 1; i < n; ++i) {
            const CommercialCandidate& c = At(i);
            if (c.rearCut.time > limit) {
                break;
            }
            if (c.status != kStatusPending || (c.role & 15) == 2 || !CandidatesConnect(At(last), c)) {
                continue;
            }
            // A link without a front silence needs stronger proof: cuts within 160 ms of the
            // nominal length, and either a tone run of 36 or more or an anchor level of at most
            // 1.5 units. With unit 100, level 150 passes and 151 does not. A missing cut has
            // mismatch 9999 and fails.
            if (!Present(c.frontSilence.start)) {
                const int32_t unit = c.unit > 0 ? c.unit : m.unit > 0 ? m.unit : 100;
                if (std::abs(c.cutMismatch) > 160 ||
                    (c.frontCut.toneRun < 36 && int64_t{c.frontCut.anchorLevel} * 1000 / unit > 1500)) {
                    continue;
                }
            }
            last = i;
            if (EndTogether(c, a)) {
                return true;
            }
        }
        return false;
    }

    // Without a rival the defender wins at once. Otherwise each round rescores the undecided, sets
    // covered rivals aside and lets the highest scoreD act: the defender wins, an acceptor defeats
    // it, and a supporter may knock out acceptors on its behalf.
    bool Run() {
        CommercialCandidate& p = At(j);
        bool acceptors = false;
        for (int32_t i = j + 1; i < n; ++i) {
            CommercialCandidate& c = At(i);
            if (c.status == kStatusPending && c.role == 0 && CandidatesOverlap(p, c)) {
                c.role = kRoleAcceptor;
                acceptors = true;
            }
        }
        if (!acceptors) {
            return true;
        }
        p.role = kRoleDefender;
        // Supporters found ahead of k recruit further ones when k reaches them. A supporter does
        // not overlap the defender, since such a candidate has already become an acceptor.
        for (int32_t k = j; k < n; ++k) {
            if (At(k).role == 0) {
                continue;
            }
            for (int32_t i = j; i < n; ++i) {
                CommercialCandidate& c = At(i);
                if (i != k && c.status == kStatusPending && c.role == 0 && CandidatesOverlap(At(k), c)) {
                    c.role = kRoleSupporter;
                }
            }
        }
        // Each round settles at least one acceptor or supporter, so the window bounds the rounds.
        for (int32_t round = 0; round <= 2 * (n - j) + 1; ++round) {
            for (int32_t i = j; i < n; ++i) {
                CommercialCandidate& c = At(i);
                if (c.status != kStatusPending || (c.role & 15) != 0) {
                    continue;
                }
                // Rescoring is needed in each round because a role given in the previous one can
                // hide a neighbour from the second view and so change scoreD.
                CandidateRescore(m, i);
                // A negative total rejects the candidate for good, whereas a negative scoreD just
                // takes it out of this battle and leaves it pending.
                if (c.total < 0) {
                    if (i == j) {
                        return Lose(kStatusRejected);
                    }
                    c.status = kStatusRejected;
                    c.role = 0;
                } else if (c.scoreD < 0) {
                    if (i == j) {
                        return Lose(kStatusRejected);
                    }
                    if (c.role == kRoleAcceptor) {
                        c.role = kRoleAcceptorRejected;
                    } else if (c.role == kRoleSupporter) {
                        c.role = kRoleSupporterRejected;
                    }
                }
            }
            for (int32_t i = j + 1; i < n; ++i) {
                // A covered rival of another length is set aside, so one long candidate does not
                // defeat the first of several shorter ones that fill the same time.
                CommercialCandidate& a = At(i);
                if (a.role == kRoleAcceptor && a.nominal != p.nominal && StartTogether(a, p) && Covered(a)) {
                    a.role = kRoleAcceptorCovered;
                }
            }
            if (!AnyAcceptor()) {
                return Win();
            }
            int32_t strongest = -1;
            for (int32_t i = j; i < n; ++i) {
                const int32_t role = At(i).role;
                // The strict comparison keeps the earliest candidate on equal scores. As the
                // defender comes first, it wins a tie: 120 against 120 leaves strongest at j.
                if ((role == kRoleDefender || role == kRoleAcceptor || role == kRoleSupporter) &&
                    (strongest < 0 || At(i).scoreD > At(strongest).scoreD)) {
                    strongest = i;
                }
            }
            if (strongest == j) {
                return Win();
            }
            CommercialCandidate& s = At(strongest);
            if (s.role == kRoleAcceptor) {
                return Lose(kStatusDefeated);
            }
            // The strongest is a supporter. Covered acceptors return to the fight first, and if
            // one of them has a higher scoreD the supporter is dropped. Otherwise it is adopted
            // and eliminates the undecided candidates it overlaps, which may remove the defender's
            // last rival.
            bool stronger = false;
            for (int32_t i = j + 1; i < n; ++i) {
                if (At(i).role == kRoleAcceptorCovered) {
                    At(i).role = kRoleAcceptor;
                    stronger |= At(i).scoreD > s.scoreD;
                }
            }
            if (stronger) {
                s.role = kRoleSupporterRejected;
            } else {
                s.role = kRoleSupporterAdopted;
                for (int32_t i = j + 1; i < n; ++i) {
                    CommercialCandidate& c = At(i);
                    if (i == strongest || !CandidatesOverlap(s, c)) {
                        continue;
                    }
                    if (c.role == kRoleAcceptor) {
                        c.role = kRoleAcceptorRejected;
                    } else if (c.role == kRoleSupporter) {
                        c.role = kRoleSupporterRejected;
                    }
                }
            }
            if (!AnyAcceptor()) {
                return Win();
            }
        }
        return Win();
    }
};

} // namespace

// Silence starts decide first, and the marks matter when those are equal or absent. Neighbours
// sharing a silence do not overlap if one ends at cut 40000 and the other starts there, because
// b.s < a.e is false.
bool CandidatesOverlap(const CommercialCandidate& p, const CommercialCandidate& q) {
    const Marks a = MarksOf(p);
    const Marks b = MarksOf(q);
    const bool endsInside = Before(a.fs, b.rs, a.s < b.e) && Before(b.rs, a.rs, a.e >= b.e);
    const bool startsInside = Before(a.fs, b.fs, a.s <= b.s) && Before(b.fs, a.rs, b.s < a.e);
    const bool covers = Before(b.fs, a.fs, b.s <= a.s) && Before(a.rs, b.rs, b.e >= a.e);
    return endsInside || startsInside || covers;
}

bool CandidateBattle(CandidateManager& manager, int32_t index) {
    Battle battle{manager, index, manager.scoredIndex};
    return battle.Run();
}

// Candidates are judged strictly in ring order, and the first one still within the decision delay
// stops the loop. With a delay of 71800, reference 100000 is decided once the time exceeds 171800.
int32_t CandidateJudgeStep(CandidateManager& m, SignatureLibrary* library, ResultQueue* queue) {
    int32_t pushed = 0;
    while (m.judgeIndex < m.scoredIndex) {
        const int32_t j = m.judgeIndex;
        CommercialCandidate& p = CandidateAt(m, j);
        if (m.currentTime - p.reference <= m.decisionDelay) {
            break;
        }
        // The neighbours may have changed since the first scoring, so the total is refreshed. From
        // -150 up the candidate is marked weak, but it gives no result.
        if (p.status == kStatusNegative || p.status == kStatusRejected) {
            CandidateRescore(m, j);
            if (p.total >= -150) {
                p.status = kStatusWeak;
            }
        } else if (p.status == kStatusPending) {
            // The later candidates are refreshed too, because the battle compares their scores and
            // the context depends on their classes.
            for (int32_t i = j; i < m.scoredIndex; ++i) {
                CandidateRescore(m, i);
            }
            if (p.total < 0) {
                p.status = kStatusRejected;
            } else if (!CandidateBattle(m, j)) {
                p.status = kStatusDefeated;
            } else {
                // The win has closed the beaten rivals, which no longer count as neighbours, so
                // scoreD may have dropped below zero and is checked again.
                CandidateRescore(m, j);
                if (p.scoreD < 0) {
                    p.status = kStatusRejected;
                } else {
                    // A copy is kept because ring slots are reused. A later candidate that
                    // connects to it gets previous class 6.
                    m.lastDetected = p;
                    m.hasLastDetected = 1;
                    m.lastTotal = p.total;
                    m.lastRearLevel = p.rearSilence.level;
                    if (library != nullptr) {
                        SignatureLibraryRegister(library, p.signature, j, 0, 0);
                    }
                    // Bit 2 means it directly follows the last reported commercial, bit 1 that a
                    // plausible successor connects to it; a spot in the middle of a break gets 3.
                    const int32_t flags = (p.previousClass == 6 ? 2 : 0) | (p.nextClass >= 4 ? 1 : 0);
                    const int32_t record[9] = {p.start, p.nominal, p.length, p.total, flags, j, 0, 0, 0};
                    // Advanced before the push, so a candidate whose push fails is not judged and
                    // registered a second time.
                    m.judgeIndex = j + 1;
                    const int32_t r = ResultQueuePush(queue, record);
                    if (r < 0) {
                        return r;
                    }
                    ++pushed;
                    continue;
                }
            }
        }
        m.judgeIndex = j + 1;
    }
    return pushed;
}

int32_t CandidateManagerStep(CandidateManager& m, const CandidateSources& sources, ResultQueue* queue,
                             int32_t time) {
    // The time is stored even when mode bit 0x40 turns the search off, because the boundary
    // silences take their clock from it.
    m.currentTime = time;
    m.foundResults = 0;
    if ((m.mode & 0x40) != 0) {
        return 0;
    }
    // The four stages must run in this order: each works up to the index the previous one has
    // reached, which keeps judgeIndex <= scoredIndex <= featureIndex <= write.
    CandidateSearch(m, sources.silences, sources.cuts); // a lost candidate does not stop the step
    CandidateFeatureStep(m, sources);
    CandidateScoreStep(m);
    const int32_t pushed = CandidateJudgeStep(m, sources.library, queue);
    if (pushed > 0) {
        m.foundResults = 1;
    }
    return pushed;
}

// Moving the clock on by the decision delay makes candidates with a reference before time due at
// once, without waiting for more audio.
int32_t CandidateManagerFlush(CandidateManager& m, const CandidateSources& sources, ResultQueue* queue,
                              int32_t time) {
    return CandidateManagerStep(m, sources, queue, time + m.decisionDelay);
}

} // namespace AvCue
