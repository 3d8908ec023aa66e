// Destroys take objects out of their parent's children (or the world's roots) in batches: what is
// left keeps its order, and a callback that looks at the scene while a batch goes sees only the
// objects still there.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/platform/scene/stage.h"

namespace triform::test {
namespace {

std::vector<std::string> names(const std::vector<SceneObject*>& list) {
    std::vector<std::string> out;
    for (const SceneObject* o : list) out.push_back(o ? o->name() : "(hole)");
    return out;
}

TEST(DestroyOrder, TheRestKeepTheirOrder) {
    struct Case {
        const char* name;
        std::vector<int> doomed;  // of the five siblings 0..4
        std::vector<std::string> left;
    };
    const std::vector<Case> cases = {
        {"the first", {0}, {"1", "2", "3", "4"}},
        {"the last", {4}, {"0", "1", "2", "3"}},
        {"every other", {0, 2, 4}, {"1", "3"}},
        {"all, last first", {4, 3, 2, 1, 0}, {}},
    };
    for (const bool asChildren : {false, true}) {
        for (const Case& k : cases) {
            SCOPED_TRACE(std::string(k.name) + (asChildren ? " of the children" : " of the roots"));
            Stage s;
            SceneObject& elsewhere = s.obj("Elsewhere");
            SceneObject* parent = asChildren ? &s.obj("P") : nullptr;
            auto list = [&] {
                std::vector<std::string> l = names(parent ? parent->children() : s.world.roots());
                if (!parent) l.erase(l.begin());  // Elsewhere
                return l;
            };
            std::vector<SceneObject*> made;
            for (int i = 0; i < 5; ++i) made.push_back(&s.obj(std::to_string(i), parent));
            for (const int i : k.doomed) s.world.destroy(*made[static_cast<std::size_t>(i)]);
            s.frame();
            EXPECT_EQ(list(), k.left);
            if (parent) {
                for (std::size_t i = 0; i <= k.left.size(); ++i) {
                    const SceneObject* c = parent->child(i);
                    EXPECT_EQ(c ? c->name() : "none", i < k.left.size() ? k.left[i] : "none");
                }
            }
            // A newcomer goes last, and so does a survivor that leaves and comes back.
            std::vector<std::string> expected(k.left.begin() + (k.left.empty() ? 0 : 1),
                                              k.left.end());
            expected.push_back("new");
            s.obj("new", parent);
            if (!k.left.empty()) {
                SceneObject* first = made[static_cast<std::size_t>(std::stoi(k.left[0]))];
                first->setParent(&elsewhere);
                first->setParent(parent);
                expected.push_back(k.left[0]);
            }
            EXPECT_EQ(list(), expected);
        }
    }
}

// Records, in its destroy callback, the roots and the children of a parent as they stand then.
class Census : public Component {
public:
    Census(std::vector<std::string>* out, const SceneObject* parent) : out_(out), parent_(parent) {}
    void onDestroy() override {
        std::string line = object().name() + ":";
        for (const SceneObject* r : world().roots()) line += " " + (r ? r->name() : "(hole)");
        if (parent_ && parent_ != &object()) {
            line += " |";
            for (const SceneObject* c : parent_->children())
                line += " " + (c ? c->name() : "(hole)");
        }
        out_->push_back(line);
    }

private:
    std::vector<std::string>* out_;
    const SceneObject* parent_;
};

TEST(DestroyOrder, CallbacksDuringATeardownSeeOnlyWhatIsLeft) {
    std::vector<std::string> seen;
    {
        World w;
        SceneObject& a = w.createObject("A");
        a.addComponent<Census>(&seen, nullptr);
        w.createObject("B");
        w.createObject("C").addComponent<Census>(&seen, nullptr);
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"A: A B C", "C: C"}));
}

TEST(DestroyOrder, CallbacksDuringAFrameOfDestroysSeeOnlyWhatIsLeft) {
    std::vector<std::string> seen;  // before the stage: its teardown still writes here
    Stage s;
    SceneObject& p = s.obj("P");
    std::vector<SceneObject*> kids;
    for (const char* n : {"k0", "k1", "k2"}) {
        kids.push_back(&s.obj(n, &p));
        kids.back()->addComponent<Census>(&seen, &p);
    }
    SceneObject& r = s.obj("R");
    r.addComponent<Census>(&seen, &p);
    s.world.destroy(*kids[0]);
    s.world.destroy(r);
    s.world.destroy(*kids[2]);
    s.frame();
    EXPECT_EQ(seen,
              (std::vector<std::string>{"k0: P R | k0 k1 k2", "R: P R | k1 k2", "k2: P | k1 k2"}));
    EXPECT_EQ(names(p.children()), (std::vector<std::string>{"k1"}));
}

}  // namespace
}  // namespace triform::test
