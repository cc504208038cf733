"""The pieces every scene generator writes alike: screen rectangles, text,
images, buttons and the light. The make-*-scene scripts import it."""

INK = [0.10, 0.12, 0.18, 1]
WHITE = [1, 1, 1, 1]


def rect(anchor_min, anchor_max, offset=(0, 0), size=(0, 0)):
    return {"type": "ScreenRect", "fields": {
        "anchorMin": [anchor_min[0], anchor_min[1], 0], "anchorMax": [anchor_max[0], anchor_max[1], 0],
        "offset": [offset[0], offset[1], 0], "size": [size[0], size[1], 0]}}


def centred(offset, size):
    return rect((0.5, 0.5), (0.5, 0.5), offset, size)


def text(value, size, color=INK, align="center"):
    return {"type": "Text", "fields": {"text": value, "fontSize": size, "color": color, "alignment": align}}


def image(color, radius=0):
    return {"type": "Image", "fields": {"color": color, "cornerRadius": radius}}


def button(name, caption, target, operation, placement, font, color, radius=24):
    """A rounded button calling `operation` on the object named `target`, its caption in white."""
    return {"name": name, "components": [placement, image(color, radius),
                                         {"type": "Button", "fields": {"target": target, "operation": operation}}],
            "children": [{"name": "Label", "components": [text(caption, font, WHITE)]}]}


def light(ambient):
    return {"name": "Light", "rotation": [55, -35, 0],
            "components": [{"type": "Light", "fields": {"intensity": 0.9, "ambient": ambient}}]}
