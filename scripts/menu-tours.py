#!/usr/bin/env python3
"""Writes content/tours/menu_<catalogue>.json: a tour per hub subject that opens every topic
of its catalogue from the carousel and comes back with the lesson's Home button, so every
lesson in the menu is shown to be reachable. Run it again after changing a catalogue, the
hub's list geometry or a lesson's Home button.

The geometry is the hub's: a 500 px view whose top is at y = 610, a list that fits its items
(10 px padding, the current book 100 px tall, the others at 0.8 scale, 80 px) with 380 px of
room below the last one, a scroll bar read from the top: each page scrolls by one book and
the current book always stands at the top of the view."""
import json
import pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"
SUBJECTS = [("sciences", "SVT"), ("physique", "Physique"), ("univers", "Univers")]
VIEW_TOP, VIEW_HEIGHT, PADDING, CURRENT, OTHER, BELOW = 610, 500, 10, 100, 80, 380


def ready_at():
    """When the hub's first list (the life and Earth sciences) has slid in and takes clicks:
    its entries slide in one after another, 0.1 s more for each, so a longer list is ready
    later (twelve topics at 4.0 s)."""
    first = json.loads((CONTENT / "catalogues" / "sciences.json").read_text())
    return round(2.8 + 0.1 * len(first["fields"]["Topics"]), 2)


def home_button(scene):
    """The path of the control whose click calls AR_UI.HomeBtn."""
    def walk(objects, prefix):
        for o in objects:
            path = prefix + o["name"]
            for c in o.get("components", []):
                if c.get("type") == "Button":
                    for call in c.get("fields", {}).get("onClick", []):
                        if call.get("operation") == "HomeBtn":
                            return path
            found = walk(o.get("children", []), path + "/")
            if found:
                return found
        return None
    data = json.loads((CONTENT / "scenes" / f"{scene}.json").read_text())
    return walk(data["objects"], "")


def tour(catalogue, button):
    data = json.loads((CONTENT / "catalogues" / f"{catalogue}.json").read_text())
    topics = data["fields"]["Topics"]
    n = len(topics)
    spare = max(0, 2 * PADDING + CURRENT + OTHER * (n - 1) + BELOW - VIEW_HEIGHT)
    page = spare / (n - 1) if n > 1 else 0
    pages = "hub:Menu/TopicCanvas/Pages"
    bar = "hub:Menu/TopicCanvas/Scrollbar"
    ready = ready_at()
    steps = [
        {"at": ready, "expect": {"field": "hub:MenuManager", "component": "NewMenuManager",
                               "name": "CanClick", "equals": True}},
        {"at": round(ready + 0.2, 2), "do": "click",
         "target": f"hub:Menu/TopicCanvas/Subjects/{button}"},
        {"at": round(ready + 0.3, 2), "expect": {"field": "hub:Menu/TopicCanvas/TopicTitle",
                                                 "component": "Text", "name": "text",
                                                 "equals": data["fields"]["TopicTitle"]}},
        {"at": round(ready + 4.0, 2), "expect": {"field": "hub:MenuManager",
                                                 "component": "NewMenuManager",
                                                 "name": "CanClick", "equals": True}},
    ]
    t = ready + 4.0
    for i, topic in enumerate(topics):
        scene = topic["Scene"]["m_SceneName"]
        value = round(i / (n - 1), 7) if n > 1 else 0
        if i > 0:
            steps.append({"at": round(t, 2), "do": "drag", "target": pages,
                          "by": [0, round(page, 3)], "frames": 3})
        steps.append({"at": round(t + 1.2, 2), "expect": {"field": bar, "component": "Scrollbar",
                                                          "name": "value", "equals": value}})
        y = VIEW_TOP + i * page - (PADDING + OTHER * i + CURRENT / 2)
        steps.append({"at": round(t + 1.5, 2), "do": "touch", "phase": "tap", "finger": 0,
                      "position": [640, round(y)]})
        if not scene:  # a topic still to come: nothing opens
            steps.append({"at": round(t + 4.0, 2), "expect": {"activeScene": "hub"}})
            steps.append({"at": round(t + 4.0, 2), "expect": {"active": "hub:Menu/TopicCanvas"}})
            t += 5.0
            continue
        steps.append({"at": round(t + 5.0, 2), "expect": {"activeScene": scene}})
        steps.append({"at": round(t + 5.2, 2), "do": "click",
                      "target": f"{scene}:{home_button(scene)}"})
        steps.append({"at": round(t + 6.5, 2), "expect": {"activeScene": "hub"}})
        steps.append({"at": round(t + 6.5, 2), "expect": {"scene": scene, "loaded": False}})
        steps.append({"at": round(t + 6.5, 2), "expect": {"active": "hub:Menu/TopicCanvas"}})
        t += 7.5
    steps.append({"at": round(t, 2), "do": "click", "target": "hub:Menu/Quitter"})
    steps.append({"at": round(t + 0.5, 2), "expect": {"running": False}})
    return {"name": f"menu_{catalogue}", "steps": steps}


for catalogue, button in SUBJECTS:
    data = tour(catalogue, button)
    body = ",\n    ".join(json.dumps(s, ensure_ascii=False) for s in data["steps"])
    text = '{\n  "name": "%s",\n  "steps": [\n    %s\n  ]\n}\n' % (data["name"], body)
    (CONTENT / "tours" / f"menu_{catalogue}.json").write_text(text)
