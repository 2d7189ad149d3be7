"""The content generator: one module per screen or world part. Run
content/scripts/make_content.py, which writes everything.
"""
